// First stage of the lexer: text to flat raw tokens, each a kind and a length.
//
// The scanner never fails: malformed input (an unterminated string, a number
// without digits) is recorded as flags on the token, and the second stage
// (trees.cpp) turns them into errors with positions. Delimiters are single
// tokens here; pairing them into groups is also the second stage's work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cursor.hpp"
#include "tolvane/text_rules.hpp"

namespace tolvane::host::lexer {

/// What a raw token is; comments and white space are tokens at this stage.
enum class RawKind : std::uint8_t {
  Whitespace,
  LineComment,
  BlockComment,
  Ident,        // also `_` and keywords
  RawIdent,     // `r#type`
  Lifetime,     // `'a`
  RawLifetime,  // `'r#a`
  Literal,
  Punct,        // one character of Rust's punctuation set
  OpenDelim,    // `(`, `[` or `{`
  CloseDelim,   // `)`, `]` or `}`
  Unknown,      // a character that starts no token
  Eof,
};

/// A comment's doc form: none, outer (`///`, `/** */`) or inner (`//!`, `/*! */`).
enum class DocStyle : std::uint8_t { None, Outer, Inner };

/// The kind of a literal, by its prefix and quotes.
enum class LitKind : std::uint8_t {
  Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr, Int, Float,
};

/// Whether a literal kind is one of the raw string kinds (`r"..."`, `br#"..."#`).
constexpr bool is_raw(LitKind k) {
  return k == LitKind::RawStr || k == LitKind::RawByteStr || k == LitKind::RawCStr;
}

/// One token of the first stage: its kind and length in bytes, with what
/// the second stage needs to check or convert it.
struct RawToken {
  RawKind kind = RawKind::Eof;
  std::size_t len = 0;

  DocStyle doc = DocStyle::None;  // comments

  LitKind lit = LitKind::Int;     // literals
  std::size_t suffix_start = 0;   // offset of the suffix in the token; len when none
  std::uint8_t base = 10;         // Int and Float
  std::size_t hashes = 0;         // raw strings: the number of `#`

  // Malformed input, reported by the second stage.
  bool unterminated = false;        // string, character or block comment
  bool empty_digits = false;        // `0x` without digits
  bool empty_exponent = false;      // `1e` without digits
  bool starts_with_number = false;  // lifetime `'1a`
  bool bad_raw_delimiter = false;   // `r#x`, `r# "`: no `"` after the `#`s
};

/// Scans the token that starts at the cursor and moves past it.
[[nodiscard]] RawToken next_raw_token(Cursor& cursor);

/// The length of a `#!` line at the start of `text` that is a shebang (not
/// the start of an inner attribute `#![...]`), or 0.
[[nodiscard]] std::size_t shebang_len(std::string_view text);

/// The punctuation characters the lexer reads as a Punct: Rust's set but
/// `'`, which starts a lifetime or a character literal.
constexpr bool is_punct_char(char32_t c) {
  return c < 0x80 && c != U'\'' && tolvane::wire::is_rust_punct(static_cast<char>(c));
}

}  // namespace tolvane::host::lexer
