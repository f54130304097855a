// The text rules every token obeys: identifiers, UTF-8, string literal
// values and escapes, and the string literals the output writes. The one
// implementation of tolvane/text_rules.hpp's rules: the core uses them
// through text.hpp, front ends through that header and the host library.
#include "text.hpp"

namespace tolvane {
namespace {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value of a hex digit, or 16 for any other character.
u32 hex_digit(char c) {
  if (is_ascii_digit(c)) return static_cast<u32>(c - '0');
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? static_cast<u32>(c - 'a' + 10) : 16;
}

// The one-letter escapes, as pairs of the letter and the character it
// stands for (`'` is never escaped in the output, which writes these).
constexpr char simple_escapes[] = "n\nr\rt\t\\\\0\0''\"\"";

bool is_ident_body(Text text) {
  if (text.empty() || is_ascii_digit(text[0])) return false;
  for (usize i = 0; i < text.size; ++i) {
    const char c = text[i];
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && !is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') return false;
  }
  return true;
}

// Length of the UTF-8 sequence at `text[i]`, or 0 when it is not a
// well-formed one.
usize utf8_sequence_length(Text text, usize i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  if (b0 < 0xC2 || b0 > 0xF4) return 0;
  const usize len = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (i + len > text.size) return 0;
  // The second byte's range is narrower after these leads: no overlong
  // forms, surrogates, or code points past U+10FFFF.
  unsigned lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  unsigned hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  for (usize k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (b < lo || b > hi) return 0;
    lo = 0x80;
    hi = 0xBF;
  }
  return len;
}

// The body of a string literal, between its quotes. A raw one's is as
// written but for CR LF, which reads as LF in both kinds; elsewhere a CR is
// an error in an ordinary one.
StringValue unescape(Text body, bool raw, String& out) {
  constexpr StringValue bad = StringValue::NotAString;
  for (usize i = 0; i < body.size;) {
    usize stop = i;
    for (; stop < body.size; ++stop) {
      const char c = body[stop];
      const bool crlf = c == '\r' && stop + 1 < body.size && body[stop + 1] == '\n';
      if (crlf || (!raw && (c == '\r' || c == '\\'))) break;
    }
    if (!out.add(body.sub(i, stop - i))) return StringValue::OutOfMemory;
    if (stop == body.size) break;
    const char e = stop + 1 < body.size ? body[stop + 1] : 0;
    i = stop + 1;
    if (body[stop] == '\r') {
      if (e != '\n') return bad;
      continue;  // the LF starts the next run
    }
    ++i;
    u32 v = 0;  // the escaped character
    if (e == 'x' || e == 'u') {
      // `\xHH`: two digits, at most 7F; `\u{H...}`: one to six digits and any
      // `_`s, a Unicode scalar value.
      const bool x = e == 'x';
      if (!x && (i >= body.size || body[i++] != '{')) return bad;
      int digits = 0;
      while (i < body.size && (x ? digits < 2 : body[i] != '}')) {
        const char h = body[i++];
        if (h == '_' && !x) continue;
        const u32 d = hex_digit(h);
        if (d > 15 || ++digits > 6) return bad;
        v = v * 16 + d;
      }
      if (x ? digits < 2 || v > 0x7F : i++ >= body.size || digits == 0) return bad;
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return bad;
    } else if (e == '\n' || e == '\r') {
      // Line continuation: the line break and the white space after it vanish.
      if (e == '\r' && (i >= body.size || body[i] != '\n')) return bad;
      while (i < body.size &&
             (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
        ++i;
      continue;
    } else {
      usize k = 0;
      while (k < sizeof simple_escapes - 1 && simple_escapes[k] != e) k += 2;
      if (k >= sizeof simple_escapes - 1) return bad;
      v = static_cast<unsigned char>(simple_escapes[k + 1]);
    }
    char bytes[4];
    if (!out.add(Text(bytes, wire::encode_utf8(v, bytes)))) return StringValue::OutOfMemory;
  }
  return StringValue::Read;
}

// Whether `t` is the NUL-terminated `name`.
bool is_named(Text t, const char* name) {
  usize n = 0;
  while (name[n] != 0) ++n;
  return t == Text(name, n);
}

}  // namespace

usize wire::encode_utf8(u32 cp, char (&bytes)[4]) {
  static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};  // by length
  const usize n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  for (usize k = n; k-- > 1; cp >>= 6) bytes[k] = static_cast<char>(0x80 | (cp & 0x3F));
  bytes[0] = static_cast<char>(lead[n] | cp);
  return n;
}

bool wire::is_valid_utf8(const char* data, usize size) {
  const Text text(data, size);
  for (usize i = 0; i < text.size;) {
    const usize len = utf8_sequence_length(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool append_valid_utf8(String& out, Text text) {
  for (usize i = 0; i < text.size;) {
    const usize len = utf8_sequence_length(text, i);
    if (!out.add(len == 0 ? Text("\xEF\xBF\xBD") : text.sub(i, len))) return false;
    i += len == 0 ? 1 : len;
  }
  return true;
}

bool wire::can_be_raw(const char* name, usize size) {
  for (const char* reserved : not_raw_names)
    if (is_named(Text(name, size), reserved)) return false;
  return true;
}

bool wire::is_valid_ident(const char* data, usize size) {
  Text text(data, size);
  const bool raw = text.starts_with("r#");
  if (raw) text = text.from(2);
  return (!raw || can_be_raw(text.data, text.size)) && is_ident_body(text);
}

StringValue string_value(Text r, String& out) {
  constexpr StringValue bad = StringValue::NotAString;
  const bool raw = r.starts_with("r");
  usize open = 0;  // the opening quote
  if (raw) {
    open = 1;
    while (open < r.size && r[open] == '#') ++open;
  }
  if (open >= r.size || r[open] != '"') return bad;
  // The closing quote is the last `"` followed by as many `#` as the opening
  // one follows; whatever comes after them is a suffix, which does not change
  // the value.
  const usize hashes = raw ? open - 1 : 0;
  usize close = r.size - hashes;
  while (close-- > open + 1) {
    bool found = r[close] == '"';
    for (usize k = 1; found && k <= hashes; ++k) found = r[close + k] == '#';
    if (found) break;
  }
  if (close <= open) return bad;
  const u32 mark = out.bytes.size();
  const StringValue value = unescape(r.sub(open + 1, close - open - 1), raw, out);
  if (value != StringValue::Read) out.bytes.shrink(mark);
  return value;
}

bool append_string_literal(String& out, Text value) {
  static constexpr char hex[] = "0123456789abcdef";
  if (!out.bytes.reserve(out.bytes.size() + static_cast<u32>(value.size) + 2) || !out.add('"'))
    return false;
  for (usize i = 0; i < value.size;) {
    usize stop = i;
    while (stop < value.size) {
      const auto u = static_cast<unsigned char>(value[stop]);
      if (u == '"' || u == '\\' || u < 0x20 || u == 0x7F) break;
      ++stop;
    }
    if (!out.add(value.sub(i, stop - i))) return false;
    if (stop == value.size) break;
    i = stop + 1;
    const char c = value[stop];
    const auto u = static_cast<unsigned char>(c);
    // `\` and a letter, or `\u{N}` / `\u{NN}` in lower-case digits
    char escape[6] = {'\\', 'u', '{', hex[u >> 4], hex[u & 0xF], '}'};
    Text shown(escape, 6);
    usize k = 1;
    while (k < sizeof simple_escapes - 1 && simple_escapes[k] != c) k += 2;
    if (k < sizeof simple_escapes - 1) {
      escape[1] = simple_escapes[k - 1];
      shown.size = 2;
    } else if ((u >> 4) == 0) {
      escape[3] = escape[4];
      escape[4] = '}';
      shown.size = 5;
    }
    if (!out.add(shown)) return false;
  }
  return out.add('"');
}

}  // namespace tolvane
