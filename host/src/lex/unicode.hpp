// Character classes and UTF-8 decoding for the lexer.
//
// Identifiers follow Unicode XID in the compiler; here any non-ASCII code
// point that is neither white space nor a control character counts as an
// identifier character, which accepts every real identifier and leaves the
// finer judgement to the compiler.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane::host::lexer {

/// Returned by the cursor past the end of the text; no code point has it.
inline constexpr char32_t eof_char = 0x110000;

/// White space between tokens (Pattern_White_Space).
constexpr bool is_whitespace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

/// Non-ASCII code points that look like blanks (White_Space) or are invisible
/// format characters; none of them may appear in an identifier.
constexpr bool is_non_ascii_blank(char32_t c) {
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool is_ascii_alpha(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

constexpr bool is_non_ascii_ident_char(char32_t c) {
  return c >= 0xA0 && c < eof_char && !is_non_ascii_blank(c) && !is_whitespace(c);
}

constexpr bool is_id_start(char32_t c) {
  return is_ascii_alpha(c) || c == U'_' || is_non_ascii_ident_char(c);
}

constexpr bool is_id_continue(char32_t c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == U'_' || is_non_ascii_ident_char(c);
}

/// One decoded code point and the number of bytes it took.
struct Decoded {
  char32_t ch = eof_char;
  std::size_t len = 0;
};

/// Decodes the code point at `at`; a malformed sequence reads as U+FFFD of
/// one byte, the end of the text as eof_char of none.
constexpr Decoded decode_utf8(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {eof_char, 0};
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len = 0;
  char32_t ch = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    ch = b0 & 0x1Fu;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    ch = b0 & 0x0Fu;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    ch = b0 & 0x07u;
    min = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  if (text.size() - at < len) return {0xFFFD, 1};
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    ch = (ch << 6) | (b & 0x3Fu);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {0xFFFD, 1};
  return {ch, len};
}

/// The offset of the first byte that does not start a well-formed UTF-8
/// sequence, or nothing when the whole text is valid.
constexpr std::optional<std::size_t> find_invalid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = decode_utf8(text, i);
    // A real U+FFFD takes three bytes; a one-byte one marks a bad sequence.
    if (d.ch == 0xFFFD && d.len == 1) return i;
    i += d.len;
  }
  return std::nullopt;
}

}  // namespace tolvane::host::lexer
