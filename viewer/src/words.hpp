// ASCII words, the names the viewer reads out of text rather than tokens:
// a format string's placeholders, a `--cfg` option's name, a path segment
// of a printed line.
#pragma once

#include <algorithm>
#include <string_view>

#include "tokens.hpp"

namespace tolvane::viewer {

/// Whether `c` is an ASCII letter, digit or `_`.
[[nodiscard]] inline bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Whether `text` is a word: an identifier by the contract's rule
/// (is_valid_ident: no digit first; `_` is one) of word bytes alone, so no
/// `r#` and nothing beyond ASCII.
///   is_word("x1") && is_word("_") && !is_word("1x") && !is_word("é") && !is_word("r#x")
[[nodiscard]] inline bool is_word(std::string_view text) {
  return is_valid_ident(text) && std::all_of(text.begin(), text.end(), is_word_byte);
}

}  // namespace tolvane::viewer
