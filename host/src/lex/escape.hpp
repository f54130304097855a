// Literal bodies: checking their characters and escapes, and writing the
// string literal that a doc comment becomes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scan.hpp"

namespace tolvane::host::lexer {

/// What is wrong in a literal body, at a byte offset of that body, or in
/// the literal as a whole (an empty character literal).
struct Problem {
  std::string message;
  std::optional<std::size_t> at;
};

/// Checks the text between the quotes of a literal of kind `kind` (a
/// character, byte, string or raw string kind): escapes, characters that
/// must be escaped, bare CR, non-ASCII in byte literals, NUL in C strings.
[[nodiscard]] std::optional<Problem> check_quoted_body(std::string_view body, LitKind kind);

/// The written form of the string literal holding a doc comment's text,
/// escaped character by character as the compiler does (quotes, backslash,
/// control characters and invisible ones).
///   doc_literal(" Can't \"x\"") == R"(" Can\'t \"x\"")"
[[nodiscard]] std::string doc_literal(std::string_view text);

}  // namespace tolvane::host::lexer
