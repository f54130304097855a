// Decoding the input buffer into the tape: every entry checked, nothing
// trusted (text.hpp has the rules its texts obey). Every token goes through
// the one loop here, which reads the buffer by index, with no accessor call.
#include "tape.hpp"

#include "text.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

// The little-endian word at `p`.
u32 le32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

Rejection decode_tape(const u8* bytes, usize len, Tape& tape) {
  // Read by index, never past the end: `len - pos` bytes are left.
  if (bytes == nullptr) len = 0;
  tape.source = reinterpret_cast<const char*>(bytes);
  // The magic bytes, read as one little-endian word.
  constexpr u32 magic = static_cast<u32>(wire::magic[0]) | static_cast<u32>(wire::magic[1]) << 8 |
                        static_cast<u32>(wire::magic[2]) << 16 |
                        static_cast<u32>(wire::magic[3]) << 24;
  if (len < 8 || le32(bytes) != magic) return Rejection::Malformed;
  tape.span_count = le32(bytes + 4);
  if (len < 12) return Rejection::Malformed;
  // Iterative: one counter of trees left per open group; `depth` is the
  // number of groups open.
  u32 left[max_nesting_depth + 1];
  u32 open_at[max_nesting_depth + 1];
  u32 depth = 0;
  left[0] = le32(bytes + 8);
  open_at[0] = none;
  usize pos = 12;
  // Each tree takes at least 7 bytes: a count can reserve no more than that.
  const usize most = (len - pos) / 7 + 1;
  if (!tape.tokens.reserve(static_cast<u32>((left[0] < most ? left[0] : most) * 2 + 1)))
    return Rejection::OutOfMemory;
  while (true) {
    if (left[depth] == 0) {
      // The End entry repeats its group's delimiter, for whoever prints it,
      // and its span, where the parser reports the end of the group; the
      // outermost stream's End is at the call site.
      Token* end = tape.tokens.extend(1);
      if (end == nullptr) return Rejection::OutOfMemory;
      *end = Token{};
      if (depth == 0) break;
      Token& group = tape.tokens.data()[open_at[depth]];
      end->delimiter = group.delimiter;
      end->span = group.span;
      group.end = tape.tokens.size() - 1;
      --depth;
      continue;
    }
    --left[depth];
    if (len - pos < 5) return Rejection::Malformed;
    const u8 tag = bytes[pos];
    Token t;
    t.span.id = le32(bytes + pos + 1);
    pos += 5;
    if (t.span.id >= tape.span_count) return Rejection::Malformed;
    const u8* const at = bytes + pos;
    const usize rest = len - pos;
    if (tag == wire::tag_group) {
      if (rest < 5 || at[0] > static_cast<u8>(Delimiter::None)) return Rejection::Malformed;
      // `depth` groups are open around this one.
      if (wire::too_deep(depth + 1)) return Rejection::TooDeep;
      t.kind = Kind::Group;
      t.delimiter = static_cast<Delimiter>(at[0]);
      open_at[depth + 1] = tape.tokens.size();
      left[depth + 1] = le32(at + 1);
      ++depth;
      pos += 5;
    } else if (tag == wire::tag_punct) {
      if (rest < 2 || !wire::is_rust_punct(static_cast<char>(at[0])) ||
          at[1] > static_cast<u8>(Spacing::Joint))
        return Rejection::Malformed;
      t.kind = Kind::Punct;
      t.ch = static_cast<char>(at[0]);
      t.spacing = static_cast<Spacing>(at[1]);
      pos += 2;
    } else if (tag == wire::tag_ident || tag == wire::tag_literal) {
      // A literal is any UTF-8 text but an empty one.
      t.kind = tag == wire::tag_ident ? Kind::Ident : Kind::Literal;
      if (rest < 4) return Rejection::Malformed;
      t.len = le32(at);
      t.text = static_cast<u32>(pos + 4);
      const char* const text = tape.source + t.text;
      if (rest - 4 < t.len || !wire::is_valid_utf8(text, t.len) ||
          (t.kind == Kind::Ident ? !wire::is_valid_ident(text, t.len) : t.len == 0))
        return Rejection::Malformed;
      pos += 4 + t.len;
    } else {
      return Rejection::Malformed;
    }
    Token* slot = tape.tokens.extend(1);
    if (slot == nullptr) return Rejection::OutOfMemory;
    *slot = t;
  }
  // Ids 0 and 1 are always in the bridge's table; a count without them
  // would make every call-site token of the output out of range.
  if (pos != len || tape.span_count < first_input_span_id ||
      tape.span_count > wire::max_input_span_count)
    return Rejection::Malformed;
  return Rejection::Accepted;
}

}  // namespace tolvane
