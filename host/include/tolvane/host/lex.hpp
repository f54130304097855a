// Rust lexer: source text to the token stream a derive receives from the
// compiler, with a table that maps every span id back to a source position.
//
// Part of the host library: the viewer lexes files with it, tests and fuzz
// targets write their inputs as text. The macro itself receives tokens, never
// text. Doc comments come out as `#[doc = "..."]` attributes, exactly as the
// compiler hands them to a derive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/host/token.hpp"

namespace tolvane::host {

/// A 1-based line and column; the column counts characters, not bytes.
struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  friend constexpr bool operator==(Position, Position) = default;
};

/// Bytes [begin, end) of a source text.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// One source text and the positions of the span ids lexed from it. After a
/// lexical error `spans` is empty.
struct SourceFile {
  std::string name;                      // shown in diagnostics
  std::string text;                      // byte order mark dropped, CR LF read as LF
  std::vector<std::size_t> line_starts;  // byte offset of each line, line 1 first
  std::vector<ByteRange> spans;          // span id first_input_span_id + i is spans[i]
};

/// Prepares text for lexing: drops a leading byte order mark, turns CR LF
/// into LF and builds the line table. The text need not be valid UTF-8 yet;
/// lex() checks that.
[[nodiscard]] SourceFile make_source_file(std::string name, std::string text);

/// A malformed source text: what is wrong and where (a byte offset of text).
struct LexError {
  std::string message;
  std::size_t offset = 0;
};

/// The texts of lexical errors. Those ending in a blank or a colon are
/// followed by the character or delimiter at fault, in backticks.
namespace lex_messages {
inline constexpr std::string_view invalid_utf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view unknown_start = "unknown start of token: ";
inline constexpr std::string_view unterminated_block_comment = "unterminated block comment";
inline constexpr std::string_view unterminated_char = "unterminated character literal";
inline constexpr std::string_view unterminated_byte = "unterminated byte constant";
inline constexpr std::string_view unterminated_string = "unterminated double quote string";
inline constexpr std::string_view unterminated_byte_string =
    "unterminated double quote byte string";
inline constexpr std::string_view unterminated_c_string = "unterminated C string";
inline constexpr std::string_view unterminated_raw_string = "unterminated raw string";
inline constexpr std::string_view bad_raw_delimiter =
    "found invalid character; only `#` is allowed in raw string delimitation";
inline constexpr std::string_view too_many_hashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols";
inline constexpr std::string_view not_raw_ident = "cannot be a raw identifier: ";
inline constexpr std::string_view lifetime_starts_with_number =
    "lifetimes cannot start with a number";
inline constexpr std::string_view empty_char = "empty character literal";
inline constexpr std::string_view char_too_long =
    "character literal may only contain one codepoint";
inline constexpr std::string_view must_escape = "character constant must be escaped: ";
inline constexpr std::string_view unknown_escape = "unknown character escape: ";
inline constexpr std::string_view bad_hex_escape = "invalid `\\x` escape: two hex digits expected";
inline constexpr std::string_view out_of_range_hex_escape =
    "out of range hex escape: must be at most `\\x7f`";
inline constexpr std::string_view bad_unicode_escape = "invalid unicode character escape";
inline constexpr std::string_view unicode_escape_in_byte = "unicode escape in byte literal";
inline constexpr std::string_view non_ascii_in_byte = "non-ASCII character in byte literal";
inline constexpr std::string_view nul_in_c_string =
    "null characters in C string literals are not supported";
inline constexpr std::string_view bare_cr = "bare CR not allowed in literal";
inline constexpr std::string_view bare_cr_in_doc = "bare CR not allowed in doc comment";
inline constexpr std::string_view empty_digits = "no valid digits found for number";
inline constexpr std::string_view empty_exponent = "expected at least one digit in exponent";
inline constexpr std::string_view invalid_digit = "invalid digit for the base of this literal";
inline constexpr std::string_view non_decimal_float = "only decimal float literals are supported";
inline constexpr std::string_view unexpected_close = "unexpected closing delimiter: ";
inline constexpr std::string_view mismatched_close = "mismatched closing delimiter: ";
inline constexpr std::string_view unclosed = "unclosed delimiter: ";
inline constexpr std::string_view too_deep =
    "delimiters nested more than " TOLVANE_STRINGIZE(TOLVANE_MAX_NESTING_DEPTH) " levels deep";
inline constexpr std::string_view too_many_tokens = "too many tokens in one file";
}  // namespace lex_messages

/// The tokens of a whole source text, or the first lexical error in it.
struct Lexed {
  TokenStream tokens;
  std::optional<LexError> error;
};

/// Lexes `file.text`, giving every token a new span id recorded in
/// `file.spans` (a group's span covers its delimiters and all between).
///   lex(file).tokens for "a::b" is `a :: b`, `:` Joint then `:` Alone
[[nodiscard]] Lexed lex(SourceFile& file);

/// The line comments of `text`, doc comments among them, each from its `//`
/// to the end of its line, found as lex() finds them: none inside a literal
/// or a (nested) block comment, nor on a shebang line. It reads text that
/// lex() rejects as lex()'s scanner does, never failing: an unterminated
/// literal or block comment takes the rest of the text.
///   line_comments("a // x\n\"// y\"") is the range of `// x` alone
[[nodiscard]] std::vector<ByteRange> line_comments(std::string_view text);

/// The line and column of a byte offset (clamped to the end of the text).
[[nodiscard]] Position position_of(const SourceFile& file, std::size_t offset);

/// The source bytes a span id stands for; nothing for call-site, mixed-site
/// and ids this file did not hand out.
[[nodiscard]] std::optional<ByteRange> range_of(const SourceFile& file, Span span);

}  // namespace tolvane::host
