// Decoding the input buffer into the tape: every entry checked, nothing
// trusted (text.hpp has the rules its texts obey).
#include "tape.hpp"

#include "text.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

// Reads the input buffer, never past its end.
struct Reader {
  const u8* bytes;
  usize len;
  usize pos = 0;

  [[nodiscard]] usize remaining() const { return len - pos; }
  bool u8_(u8& v) {
    if (remaining() < 1) return false;
    v = bytes[pos++];
    return true;
  }
  bool u32_(u32& v) {
    if (remaining() < 4) return false;
    v = static_cast<u32>(bytes[pos]) | static_cast<u32>(bytes[pos + 1]) << 8 |
        static_cast<u32>(bytes[pos + 2]) << 16 | static_cast<u32>(bytes[pos + 3]) << 24;
    pos += 4;
    return true;
  }
  // A length-prefixed text: its offset and length.
  bool text(u32& offset, u32& n) {
    if (!u32_(n) || remaining() < n) return false;
    offset = static_cast<u32>(pos);
    pos += n;
    return true;
  }
};

}  // namespace

Rejection decode_tape(const u8* bytes, usize len, Tape& tape) {
  Reader in{bytes, bytes == nullptr ? 0 : len};
  tape.source = reinterpret_cast<const char*>(bytes);
  // The magic bytes, read as one little-endian word.
  constexpr u32 magic = static_cast<u32>(wire::magic[0]) | static_cast<u32>(wire::magic[1]) << 8 |
                        static_cast<u32>(wire::magic[2]) << 16 |
                        static_cast<u32>(wire::magic[3]) << 24;
  u32 word = 0;
  if (!in.u32_(word) || word != magic || !in.u32_(tape.span_count)) return Rejection::Malformed;
  // Iterative: one counter of trees left per open group; `depth` is the
  // number of groups open.
  u32 left[max_nesting_depth + 1];
  u32 open_at[max_nesting_depth + 1];
  u32 depth = 0;
  if (!in.u32_(left[0])) return Rejection::Malformed;
  open_at[0] = none;
  // Each tree takes at least 7 bytes: a count can reserve no more than that.
  const usize most = in.remaining() / 7 + 1;
  if (!tape.tokens.reserve(static_cast<u32>((left[0] < most ? left[0] : most) * 2 + 1)))
    return Rejection::OutOfMemory;
  while (true) {
    if (left[depth] == 0) {
      // The End entry repeats its group's delimiter, for whoever prints it,
      // and its span, where the parser reports the end of the group; the
      // outermost stream's End is at the call site.
      Token end;
      if (depth > 0) {
        end.delimiter = tape.tokens[open_at[depth]].delimiter;
        end.span = tape.tokens[open_at[depth]].span;
      }
      if (!tape.tokens.push(end)) return Rejection::OutOfMemory;
      if (depth == 0) break;
      tape.tokens[open_at[depth]].end = tape.tokens.size() - 1;
      --depth;
      continue;
    }
    --left[depth];
    u8 tag = 0;
    Token t;
    if (!in.u8_(tag) || !in.u32_(t.span.id) || t.span.id >= tape.span_count)
      return Rejection::Malformed;
    switch (tag) {
      case wire::tag_group: {
        u8 delimiter = 0;
        u32 inner = 0;
        if (!in.u8_(delimiter) || delimiter > static_cast<u8>(Delimiter::None) || !in.u32_(inner))
          return Rejection::Malformed;
        // `depth` groups are open around this one.
        if (wire::too_deep(depth + 1)) return Rejection::TooDeep;
        t.kind = Kind::Group;
        t.delimiter = static_cast<Delimiter>(delimiter);
        open_at[depth + 1] = tape.tokens.size();
        left[depth + 1] = inner;
        ++depth;
        break;
      }
      case wire::tag_punct: {
        u8 ch = 0;
        u8 spacing = 0;
        if (!in.u8_(ch) || !in.u8_(spacing) || !wire::is_rust_punct(static_cast<char>(ch)) ||
            spacing > static_cast<u8>(Spacing::Joint))
          return Rejection::Malformed;
        t.kind = Kind::Punct;
        t.ch = static_cast<char>(ch);
        t.spacing = static_cast<Spacing>(spacing);
        break;
      }
      case wire::tag_ident:
      case wire::tag_literal:
        // A literal is any UTF-8 text but an empty one.
        t.kind = tag == wire::tag_ident ? Kind::Ident : Kind::Literal;
        if (!in.text(t.text, t.len) || !is_valid_utf8(tape.text(t)) ||
            (t.kind == Kind::Ident ? !is_valid_ident(tape.text(t)) : t.len == 0))
          return Rejection::Malformed;
        break;
      default:
        return Rejection::Malformed;
    }
    if (!tape.tokens.push(t)) return Rejection::OutOfMemory;
  }
  // Ids 0 and 1 are always in the bridge's table; a count without them
  // would make every call-site token of the output out of range.
  if (in.remaining() != 0 || tape.span_count < first_input_span_id ||
      tape.span_count > wire::max_input_span_count)
    return Rejection::Malformed;
  return Rejection::Accepted;
}

}  // namespace tolvane
