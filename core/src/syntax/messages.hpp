// Private to the parser: the texts of its error messages, written once.
#pragma once

#include <string_view>

namespace tolvane::syntax::messages {

inline constexpr std::string_view expected = "expected ";
inline constexpr std::string_view end_of_input = "unexpected end of input, expected ";
inline constexpr std::string_view unexpected_token = "unexpected token";
inline constexpr std::string_view found_keyword = "expected identifier, found keyword ";
inline constexpr std::string_view too_deep =
    "token groups are nested too deeply (more than 256 levels)";

// The argument of `#[tolvane(...)]` and other single-string attributes.
inline constexpr std::string_view no_arguments = "expected attribute arguments in parentheses: ";
inline constexpr std::string_view no_parentheses = "expected parentheses: ";
inline constexpr std::string_view string_literal = "string literal";

}  // namespace tolvane::syntax::messages
