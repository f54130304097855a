// The text rules every token obeys: identifiers, UTF-8, string literal
// values and escapes, and the string literals the output writes. The one
// implementation of tolvane/text_rules.hpp's rules: the core uses them
// through text.hpp, front ends through that header and the host library.
#include "text.hpp"

namespace tolvane {
namespace {

// The value of a hex digit, or 16 for any other character.
u32 hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<u32>(c - '0');
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? static_cast<u32>(c - 'a' + 10) : 16;
}

// The one-letter escapes, as pairs of the letter and the character it
// stands for (`'` is never escaped in the output, which writes these).
constexpr char simple_escapes[] = "n\nr\rt\t\\\\0\0''\"\"";

bool is_ident_body(const char* text, usize size) {
  if (size == 0 || (text[0] >= '0' && text[0] <= '9')) return false;
  for (usize i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && !ident_chars.has[c]) return false;
  }
  return true;
}

// Length of the UTF-8 sequence at `text`, of `size` bytes left, or 0 when
// it is not a well-formed one.
usize utf8_sequence_length(const char* text, usize size) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return 1;
  if (b0 < 0xC2 || b0 > 0xF4) return 0;
  const usize len = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (len > size) return 0;
  // The second byte's range is narrower after these leads: no overlong
  // forms, surrogates, or code points past U+10FFFF.
  unsigned lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  unsigned hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  for (usize k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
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
  const char* const b = body.data;
  const usize n = body.size;
  for (usize i = 0; i < n;) {
    usize stop = i;
    for (; stop < n; ++stop) {
      const char c = b[stop];
      const bool crlf = c == '\r' && stop + 1 < n && b[stop + 1] == '\n';
      if (crlf || (!raw && (c == '\r' || c == '\\'))) break;
    }
    if (!out.add(Text(b + i, stop - i))) return StringValue::OutOfMemory;
    if (stop == n) break;
    const char e = stop + 1 < n ? b[stop + 1] : 0;
    i = stop + 1;
    if (b[stop] == '\r') {
      if (e != '\n') return bad;
      continue;  // the LF starts the next run
    }
    ++i;
    u32 v = 0;  // the escaped character
    if (e == 'x' || e == 'u') {
      // `\xHH`: two digits, at most 7F; `\u{H...}`: one to six digits and any
      // `_`s, a Unicode scalar value.
      const bool x = e == 'x';
      if (!x && (i >= n || b[i++] != '{')) return bad;
      int digits = 0;
      while (i < n && (x ? digits < 2 : b[i] != '}')) {
        const char h = b[i++];
        if (h == '_' && !x) continue;
        const u32 d = hex_digit(h);
        if (d > 15 || ++digits > 6) return bad;
        v = v * 16 + d;
      }
      if (x ? digits < 2 || v > 0x7F : i++ >= n || digits == 0) return bad;
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return bad;
    } else if (e == '\n' || e == '\r') {
      // Line continuation: the line break and the white space after it vanish.
      if (e == '\r' && (i >= n || b[i] != '\n')) return bad;
      while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r')) ++i;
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

}  // namespace

usize wire::encode_utf8(u32 cp, char (&bytes)[4]) {
  static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};  // by length
  const usize n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  for (usize k = n; k-- > 1; cp >>= 6) bytes[k] = static_cast<char>(0x80 | (cp & 0x3F));
  bytes[0] = static_cast<char>(lead[n] | cp);
  return n;
}

bool wire::is_valid_utf8(const char* data, usize size) {
  for (usize i = 0; i < size;) {
    if (static_cast<unsigned char>(data[i]) < 0x80) {
      ++i;
      continue;
    }
    const usize len = utf8_sequence_length(data + i, size - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool append_valid_utf8(String& out, Text text) {
  for (usize i = 0; i < text.size;) {
    const usize len = utf8_sequence_length(text.data + i, text.size - i);
    if (!out.add(len == 0 ? Text("\xEF\xBF\xBD") : Text(text.data + i, len))) return false;
    i += len == 0 ? 1 : len;
  }
  return true;
}

bool wire::can_be_raw(const char* name, usize size) {
  for (const char* reserved : not_raw_names) {
    usize n = 0;
    while (reserved[n] != 0) ++n;
    if (Text(name, size) == Text(reserved, n)) return false;
  }
  return true;
}

bool wire::is_valid_ident(const char* data, usize size) {
  const bool raw = size >= 2 && data[0] == 'r' && data[1] == '#';
  if (raw) {
    data += 2;
    size -= 2;
  }
  return (!raw || can_be_raw(data, size)) && is_ident_body(data, size);
}

StringValue string_value(Text r, String& out) {
  constexpr StringValue bad = StringValue::NotAString;
  const char* const b = r.data;
  const usize n = r.size;
  const bool raw = n >= 1 && b[0] == 'r';
  usize open = 0;  // the opening quote
  if (raw) {
    open = 1;
    while (open < n && b[open] == '#') ++open;
  }
  if (open >= n || b[open] != '"') return bad;
  // The closing quote is the last `"` followed by as many `#` as the opening
  // one follows; whatever comes after them is a suffix, which does not change
  // the value.
  const usize hashes = raw ? open - 1 : 0;
  usize close = n - hashes;
  while (close-- > open + 1) {
    bool found = b[close] == '"';
    for (usize k = 1; found && k <= hashes; ++k) found = b[close + k] == '#';
    if (found) break;
  }
  if (close <= open) return bad;
  const u32 mark = out.bytes.size();
  const StringValue value = unescape(Text(b + open + 1, close - open - 1), raw, out);
  if (value != StringValue::Read) out.bytes.shrink(mark);
  return value;
}

bool append_string_literal(String& out, Text value) {
  static constexpr char hex[] = "0123456789abcdef";
  const char* const v = value.data;
  const usize n = value.size;
  if (!out.bytes.reserve(out.bytes.size() + static_cast<u32>(n) + 2) || !out.add('"'))
    return false;
  for (usize i = 0; i < n;) {
    usize stop = i;
    while (stop < n) {
      const auto u = static_cast<unsigned char>(v[stop]);
      if (u == '"' || u == '\\' || u < 0x20 || u == 0x7F) break;
      ++stop;
    }
    if (!out.add(Text(v + i, stop - i))) return false;
    if (stop == n) break;
    i = stop + 1;
    const char c = v[stop];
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
