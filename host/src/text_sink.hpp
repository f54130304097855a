// The core's text rules that write (tolvane/detail/text_writing.hpp), for
// the host library: what the core writes, handed on to a std::string. The
// rules that only look are in tolvane/text_rules.hpp.
#pragma once

#include <string>
#include <string_view>

#include "tolvane/text_rules.hpp"

namespace tolvane::host {

/// Appends `text` with U+FFFD in place of every ill-formed UTF-8 sequence.
void add_valid_utf8(std::string& out, std::string_view text);

/// Appends the value of a string literal written as `repr` (normal or raw,
/// escapes resolved, any suffix ignored); NotAString, appending nothing,
/// when it is no string literal or its escapes are malformed. Byte and C
/// strings are not string literals.
::tolvane::wire::StringValue add_string_value(std::string& out, std::string_view repr);

/// Appends an ordinary string literal whose value is `value`, escaping `"`,
/// `\` and control characters.
///   "a\"b"  for the value  a"b
void add_string_literal(std::string& out, std::string_view value);

}  // namespace tolvane::host
