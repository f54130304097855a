// The text rules every token obeys (identifiers, UTF-8, string literal
// values and escapes), over the core's own Text and String: the rules
// themselves are tolvane/text_rules.hpp's, defined in text.cpp, which front
// ends call through that header.
#pragma once

#include "buffer.hpp"
#include "tolvane/text_rules.hpp"

namespace tolvane {

using wire::StringValue;

/// A set of bytes, as a table: unoptimised code reads it in a loop with no
/// call per byte.
struct ByteSet {
  bool has[256];
};

constexpr ByteSet ident_char_set() {
  ByteSet set{};
  for (int c = 0; c < 256; ++c)
    set.has[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return set;
}

/// The ASCII characters of identifiers: letters, digits and `_`.
inline constexpr ByteSet ident_chars = ident_char_set();

[[nodiscard]] inline bool is_valid_ident(Text text) {
  return wire::is_valid_ident(text.data, text.size);
}

[[nodiscard]] inline bool is_valid_utf8(Text text) {
  return wire::is_valid_utf8(text.data, text.size);
}

/// Appends `text` with U+FFFD in place of every ill-formed UTF-8 sequence;
/// false when out of memory.
[[nodiscard]] bool append_valid_utf8(String& out, Text text);

/// The value of a string literal written as `repr` appended to `out`
/// (wire::string_value); `out` as it was unless the value is Read.
[[nodiscard]] StringValue string_value(Text repr, String& out);

/// Appends an ordinary string literal whose value is `value`; false when
/// out of memory.
///   "a\"b"  for the value  a"b
[[nodiscard]] bool append_string_literal(String& out, Text value);

}  // namespace tolvane
