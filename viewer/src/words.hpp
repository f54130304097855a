// ASCII words, the names the viewer reads out of text rather than tokens:
// a format string's placeholders, a `--cfg` option's name.
#pragma once

#include <algorithm>
#include <string_view>

namespace tolvane::viewer {

/// Whether `c` is an ASCII letter, digit or `_`.
[[nodiscard]] inline bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Whether `text` is a word: word bytes, no digit first (`_` is one).
///   is_word("x1") && is_word("_") && !is_word("1x") && !is_word("é")
[[nodiscard]] inline bool is_word(std::string_view text) {
  return !text.empty() && !(text[0] >= '0' && text[0] <= '9') &&
         std::all_of(text.begin(), text.end(), is_word_byte);
}

}  // namespace tolvane::viewer
