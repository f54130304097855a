// The text rules every token obeys: identifiers, UTF-8, string literal
// values and escapes.
#pragma once

#include "buffer.hpp"

namespace tolvane {

/// Whether `text` is an identifier that a front end can build (ASCII rules;
/// any non-ASCII character is left for the compiler to judge); raw ones are
/// written with their `r#`.
[[nodiscard]] bool is_valid_ident(Text text);

/// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates,
/// nothing past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(Text text);

/// Appends `text` with U+FFFD in place of every ill-formed UTF-8 sequence;
/// false when out of memory.
[[nodiscard]] bool append_valid_utf8(String& out, Text text);

/// What reading a string literal's value came to.
enum class StringValue : u8 { Read, NotAString, OutOfMemory };

/// The value of a string literal written as `repr` (normal or raw, escapes
/// resolved, any suffix ignored) appended to `out`; NotAString, with `out` as
/// it was, when it is no string literal or its escapes are malformed (and
/// OutOfMemory, `out` as it was too, when there is no room). Byte and C
/// strings are not string literals.
[[nodiscard]] StringValue string_value(Text repr, String& out);

/// Appends an ordinary string literal whose value is `value`; false when
/// out of memory.
///   "a\"b"  for the value  a"b
[[nodiscard]] bool append_string_literal(String& out, Text value);

}  // namespace tolvane
