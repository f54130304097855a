// The lexer's cursor: walks UTF-8 text one code point at a time.
//
// It only moves and peeks; what the characters mean is scan.cpp's business.
#pragma once

#include <cstddef>
#include <string_view>

#include "unicode.hpp"

namespace tolvane::host::lexer {

class Cursor {
 public:
  /// A cursor over `text`, starting at byte offset `start`.
  explicit Cursor(std::string_view text, std::size_t start = 0) : text_(text), pos_(start) {}

  /// The next code point without moving; eof_char at the end.
  [[nodiscard]] char32_t first() const { return decode_utf8(text_, pos_).ch; }
  [[nodiscard]] char32_t second() const { return nth(1); }
  [[nodiscard]] char32_t third() const { return nth(2); }

  [[nodiscard]] bool is_eof() const { return pos_ >= text_.size(); }

  /// Moves past the next code point and returns it; eof_char at the end.
  char32_t bump() {
    const Decoded d = decode_utf8(text_, pos_);
    pos_ += d.len;
    return d.ch;
  }

  /// Moves past code points while `pred` holds for them.
  template <class Pred>
  void eat_while(Pred pred) {
    while (!is_eof() && pred(first())) bump();
  }

  /// Byte offset of the next code point.
  [[nodiscard]] std::size_t pos() const { return pos_; }

  /// Marks the start of the next token; token_len() counts from here.
  void start_token() { token_start_ = pos_; }
  [[nodiscard]] std::size_t token_len() const { return pos_ - token_start_; }

 private:
  [[nodiscard]] char32_t nth(std::size_t n) const {
    std::size_t at = pos_;
    for (std::size_t i = 0; i < n; ++i) {
      const Decoded d = decode_utf8(text_, at);
      if (d.len == 0) return eof_char;
      at += d.len;
    }
    return decode_utf8(text_, at).ch;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t token_start_ = 0;
};

}  // namespace tolvane::host::lexer
