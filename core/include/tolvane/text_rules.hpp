// The text rules every token's text obeys, part of the contract across the
// C ABI (wire.hpp): UTF-8, identifiers, punctuation, string literal values
// and escapes, and the text runs of a result. The core's code
// (core/src/text.cpp) is their one implementation; front ends call it
// through the declarations here, with plain pointers (the rules that write,
// through the host library's host/src/text_sink.hpp).
//
// Freestanding C++17 like the core (no standard header).
#pragma once

#include "tolvane/types.hpp"

namespace tolvane::wire {

/// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates,
/// nothing past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(const char* data, usize size);

/// Writes the UTF-8 form of `code_point` (below U+110000, no surrogate) into
/// `out`; returns its length.
[[nodiscard]] usize encode_utf8(u32 code_point, char (&out)[4]);

/// Whether `text` is an identifier that a front end can build: ASCII rules
/// (letters, digits, `_`, no digit first), any non-ASCII character left for
/// the compiler to judge; raw ones written with their `r#`.
[[nodiscard]] bool is_valid_ident(const char* data, usize size);

/// Whether `r#` can make a raw identifier of the name (not `_`, `crate`,
/// `self`, `super` or `Self`).
[[nodiscard]] bool can_be_raw(const char* name, usize size);

/// The names can_be_raw refuses, as a table that the Rust codec's copy is
/// checked against (tests/wire_contract.rs).
inline constexpr char not_raw_names[5][6] = {"_", "crate", "self", "super", "Self"};

/// Rust's punctuation characters, the only ones a punct entry may hold
/// (tests/wire_contract.rs reads them off the `case`s).
constexpr bool is_rust_punct(char c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*':
    case '/': case '%': case '^': case '&': case '|': case '@': case '.': case ',':
    case ';': case ':': case '#': case '$': case '?': case '\'':
      return true;
    default:
      return false;
  }
}

/// What reading a string literal's value came to.
enum class StringValue : u8 { Read, NotAString, OutOfMemory };

// ---- text runs
//
// Every proc_macro call of the bridge is a round trip into the compiler, and
// the bridge runs unoptimised in a dev build: building the output token by
// token costs far more than having the compiler lex it. So a run of
// consecutive call-site trees that source text spells exactly (each token
// comes back with the same kind, text and spacing, and the compiler gives
// lexed text the call-site span) crosses as one text entry, which the bridge
// hands to `TokenStream::from_str`. Tokens with any other span never go into
// text, so every token keeps its span.
//
// Text form: tokens separated by one blank, except that a joint punctuation
// is followed directly by the next token. A joint punctuation is allowed only
// where the lexer makes it joint again: before another punctuation (not `'`,
// and never `//` or `/*`, which would open a comment), or `'` before an
// identifier (a lifetime). Identifiers and literals are ASCII; literals are
// ordinary string literals; groups have delimiters.

/// Below this many tokens (nested ones counted), a run crosses token by token.
inline constexpr u32 min_text_run = 8;

/// Printable ASCII only: what identifiers in text, and text entries, are.
constexpr bool is_plain_ascii(const char* data, usize size) {
  for (usize i = 0; i < size; ++i)
    if (data[i] < 0x20 || data[i] >= 0x7F) return false;
  return true;
}

/// `"..."` in plain ASCII with nothing after the closing quote and no quote
/// inside but escaped ones: the literals text may hold.
constexpr bool is_plain_string_literal(const char* r, usize size) {
  if (size < 2 || r[0] != '"' || r[size - 1] != '"' || !is_plain_ascii(r, size)) return false;
  for (usize i = 1; i + 1 < size; ++i) {
    if (r[i] == '\\') {
      if (++i + 1 >= size) return false;  // the closing quote escaped
    } else if (r[i] == '"') {
      return false;
    }
  }
  return true;
}

/// Whether an alone (`alone`) or joint punctuation `ch` may stand in text:
/// an alone `'` would start a character literal.
constexpr bool punct_in_text(char ch, bool alone) { return !(ch == '\'' && alone); }

/// Whether a joint punctuation `p` is joint again in text before the
/// punctuation `next`.
constexpr bool joins_punct_in_text(char p, char next) {
  return p != '\'' && next != '\'' && !(p == '/' && (next == '/' || next == '*'));
}

/// Whether a joint punctuation `p` is joint again in text before the
/// identifier `ident`: `'` before a non-raw one, a lifetime.
constexpr bool joins_ident_in_text(char p, const char* ident, usize size) {
  return p == '\'' && !(size >= 2 && ident[0] == 'r' && ident[1] == '#');
}

}  // namespace tolvane::wire
