// The text rules every token obeys: identifiers, UTF-8, string literal
// values and escapes, and the string literals the output writes. The one
// implementation of tolvane/text_rules.hpp's rules: the core uses them
// through text.hpp, front ends through that header and the host library.
#include "text.hpp"

namespace tolvane {
namespace {

// A byte of 0x80 or more fails all of these tests whether `char` is signed or not, so a piece of a
// multi-byte character never counts as a digit or letter.
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked is_hex_digit: whatever is not a digit or a lower-case letter is
// computed as if it were `A` to `F`.
constexpr u32 hex_value(char c) {
  if (is_ascii_digit(c)) return static_cast<u32>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<u32>(c - 'a' + 10);
  return static_cast<u32>(c - 'A' + 10);
}

bool is_ident_body(Text text) {
  if (text.empty() || is_ascii_digit(text[0])) return false;
  for (usize i = 0; i < text.size; ++i) {
    const char c = text[i];
    // Bytes outside ASCII pass without a look at what they encode, so this does not show that the
    // text is UTF-8. decode_tape checks that separately, before the identifier.
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && !is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') return false;
  }
  return true;
}

// Length of the UTF-8 sequence at `text[i]`, or 0 when it is not a
// well-formed one.
usize utf8_sequence_length(Text text, usize i) {
  // `char` may be signed, so bytes are made unsigned before they are compared with values above
  // 0x7F.
  const auto byte = [&](usize k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  usize len = 0;
  // The range allowed for the second byte. Some lead bytes narrow it: after E0 and F0 to refuse
  // overlong forms, after ED to refuse surrogates, and after F4 to stay within U+10FFFF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before any later byte is read, as a sequence may be cut off by the end of the text.
  if (i + len > text.size) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (usize k = 2; k < len; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return len;
}

bool append_utf8(String& out, u32 cp) {
  char bytes[4];
  return out.add(Text(bytes, wire::encode_utf8(cp, bytes)));
}

// The body of a normal string literal, between its quotes.
StringValue unescape(Text body, String& out) {
  constexpr StringValue bad = StringValue::NotAString;
  // Every path through the body moves `i` itself. A failure can leave part of the value in `out`,
  // which string_value cuts off again.
  for (usize i = 0; i < body.size;) {
    const char c = body[i];
    if (c != '\\') {
      // A lone CR is not allowed in a string literal; CR LF reads as LF.
      if (c == '\r') {
        if (i + 1 < body.size && body[i + 1] == '\n') {
          // Only the CR is skipped; the LF then starts the next plain run and is copied with it.
          ++i;
          continue;
        }
        return bad;
      }
      usize stop = i;
      while (stop < body.size && body[stop] != '\\' && body[stop] != '\r') ++stop;
      if (!out.add(body.sub(i, stop - i))) return StringValue::OutOfMemory;
      i = stop;
      continue;
    }
    if (i + 1 >= body.size) return bad;
    const char e = body[i + 1];
    // Past the backslash and the letter, so the cases below find `i` at the first character after
    // them.
    i += 2;
    u32 v = 0;  // the escaped character
    switch (e) {
      case 'n': v = '\n'; break;
      case 'r': v = '\r'; break;
      case 't': v = '\t'; break;
      case '\\': v = '\\'; break;
      case '0': v = 0; break;
      case '\'': v = '\''; break;
      case '"': v = '"'; break;
      case 'x': {
        if (i + 2 > body.size || !is_hex_digit(body[i]) || !is_hex_digit(body[i + 1])) return bad;
        v = hex_value(body[i]) * 16 + hex_value(body[i + 1]);
        // `\x` in a string stops at 7F, so `\x41` gives 4 * 16 + 1 = 65, an `A`, and `\x80` is
        // refused.
        if (v > 0x7F) return bad;
        i += 2;
        break;
      }
      case 'u': {
        if (i >= body.size || body[i] != '{') return bad;
        ++i;
        int digits = 0;
        while (i < body.size && body[i] != '}') {
          const char h = body[i++];
          if (h == '_') continue;
          if (!is_hex_digit(h) || ++digits > 6) return bad;
          v = v * 16 + hex_value(h);
        }
        if (i >= body.size || digits == 0) return bad;
        ++i;  // '}'
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return bad;
        break;
      }
      case '\n':
      case '\r':
        // Line continuation: the line break and the white space after it vanish.
        if (e == '\r' && (i >= body.size || body[i] != '\n')) return bad;
        while (i < body.size &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
          ++i;
        // Goes on with the outer loop, past the append below, which would otherwise add a NUL for
        // the untouched `v`.
        continue;
      default:
        return bad;
    }
    if (!append_utf8(out, v)) return StringValue::OutOfMemory;
  }
  return StringValue::Read;
}

// The last position of `c` in `t`, or `none`.
usize last_of(Text t, char c) {
  for (usize i = t.size; i-- > 0;)
    if (t[i] == c) return i;
  return none;
}

// Whether `t` is the NUL-terminated `name`.
bool is_named(Text t, const char* name) {
  usize n = 0;
  while (name[n] != 0) ++n;
  return t == Text(name, n);
}

}  // namespace

// Does not check `cp`: a surrogate would be encoded like any other value, and unescape refuses
// those first. For U+20AC the three-byte branch gives E2 82 AC.
usize wire::encode_utf8(u32 cp, char (&bytes)[4]) {
  usize n = 0;
  if (cp < 0x80) {
    bytes[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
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
    // A bad byte becomes U+FFFD and only that one byte is passed, so the next may start a good
    // sequence. E2 82 41 gives two replacement characters and then `A`.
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
  const Text text(data, size);
  if (text.starts_with("r#")) {
    const Text body = text.from(2);
    // `r#type` is judged by `type`. A bare `r#` leaves an empty body, which is_ident_body refuses.
    return can_be_raw(body.data, body.size) && is_ident_body(body);
  }
  return is_ident_body(text);
}

StringValue string_value(Text r, String& out) {
  constexpr StringValue bad = StringValue::NotAString;
  // `out` may already hold text from before the call, so a failure cuts it back to this size
  // instead of clearing it.
  const u32 mark = out.bytes.size();
  if (r.starts_with("\"")) {
    const usize close = last_of(r, '"');
    // The only quote is the opening one. In `"abc"x`, `close` is 4 and the body is the three bytes
    // from 1.
    if (close == 0) return bad;
    // Whatever follows the closing quote is a suffix, which does not change the value.
    const StringValue value = unescape(r.sub(1, close - 1), out);
    if (value != StringValue::Read) out.bytes.shrink(mark);
    return value;
  }
  if (!r.starts_with("r")) return bad;
  // Starts as an index just after the `r` and becomes a count below: for `r##"a"##` it stops at 3,
  // leaving 2 hashes and `open` at 3.
  usize hashes = 1;
  while (hashes < r.size && r[hashes] == '#') ++hashes;
  hashes -= 1;
  const usize open = 1 + hashes;
  if (open >= r.size || r[open] != '"') return bad;
  // The closing quote is the last `"` followed by as many `#`.
  usize close = none;
  if (r.size >= hashes + 1) {
    // Starts far enough from the end that `r[i + k]` stays inside the text for every hash
    // compared.
    for (usize i = r.size - hashes; i-- > 0;) {
      bool all = r[i] == '"';
      for (usize k = 1; all && k <= hashes; ++k) all = r[i + k] == '#';
      if (all) {
        close = i;
        break;
      }
    }
  }
  // In an unclosed `r"` the search finds the opening quote itself, so `close` equals `open`.
  if (close == none || close <= open) return bad;
  const Text body = r.sub(open + 1, close - open - 1);
  // Runs without a CR LF in them are copied whole.
  for (usize i = 0; i < body.size;) {
    usize stop = i;
    while (stop < body.size && !(body[stop] == '\r' && stop + 1 < body.size && body[stop + 1] == '\n'))
      ++stop;
    if (!out.add(body.sub(i, stop - i))) {
      out.bytes.shrink(mark);
      return StringValue::OutOfMemory;
    }
    i = stop + 1;  // past the CR of a CR LF, or past the end
  }
  return StringValue::Read;
}

bool append_string_literal(String& out, Text value) {
  static constexpr char hex[] = "0123456789abcdef";
  // Room for the value and its two quotes. Escapes take more than the byte they replace, so the
  // later adds can still fail.
  if (!out.bytes.reserve(out.bytes.size() + static_cast<u32>(value.size) + 2) || !out.add('"'))
    return false;
  for (usize i = 0; i < value.size;) {
    usize stop = i;
    while (stop < value.size) {
      const auto u = static_cast<unsigned char>(value[stop]);
      // Bytes of 0x80 and above are copied as they are. `u` is unsigned so that they do not
      // compare as less than 0x20.
      if (u == '"' || u == '\\' || u < 0x20 || u == 0x7F) break;
      ++stop;
    }
    if (!out.add(value.sub(i, stop - i))) return false;
    if (stop == value.size) break;
    i = stop + 1;
    const char c = value[stop];
    const auto u = static_cast<unsigned char>(c);
    Text escape;
    switch (c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\0': escape = "\\0"; break;
      default: {
        // `\u{N}` or `\u{NN}`, lower-case digits
        const char digits[2] = {hex[u >> 4], hex[u & 0xF]};
        const Text shown = (u >> 4) != 0 ? Text(digits, 2) : Text(digits + 1, 1);
        if (!out.add("\\u{") || !out.add(shown) || !out.add('}')) return false;
        continue;
      }
    }
    if (!out.add(escape)) return false;
  }
  return out.add('"');
}

}  // namespace tolvane
