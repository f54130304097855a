// The contract across the C ABI (abi.h): the one description of the byte
// layout that crosses it, its constants, its nesting limit and the failure
// messages that name it, and the text rules every token's text obeys. The
// core, the host library and the tests include this file; the Rust bridge's
// codec holds the same constants in codec/src/wire.rs, which
// tests/wire_contract.rs checks against this file.
//
// Freestanding C++17 like the core (no standard header). The text rules are
// the core's own code (core/src/text.cpp); front ends call them through the
// declarations here, with plain pointers and a Sink for what they write.
//
//   input:   "TLV1" u32:span_count stream
//   result:  "TLV1" u8:status, then
//              status 0 (tokens):         stream
//              status 1 (failure):        u32:len + UTF-8 message
//              status 2 (derived spans):  u32:n (u32:located u32:resolved)*n stream
//   stream:  u32:count entry*
//   entry:   u8:tag u32:span, then
//              tag 0 (group):    u8:delimiter stream
//              tag 1 (ident):    u32:len bytes  (raw identifiers keep their `r#`)
//              tag 2 (punct):    u8:char u8:spacing
//              tag 3 (literal):  u32:len bytes  (the written form, not empty)
//              tag 4 (text):     u32:len bytes  (results only, span 0: a text
//                                                run, described below)
//   delimiter: 0 parenthesis, 1 brace, 2 bracket, 3 none
//   spacing:   0 alone, 1 joint
//
// All integers are little-endian; texts are UTF-8. Span ids below span_count
// are valid; ids 0 and 1 are call-site and mixed-site, so an input's
// span_count is at least 2. In a result with derived spans, the id
// span_count + k stands for the k-th pair's span: located where `located` is,
// resolving names as `resolved` does (Rust's `Span::resolved_at`), which a
// message's placeholder needs when it names a binding written in another
// hygiene context (a macro's caller or body). Nothing follows the last
// stream or the message. Every decoder refuses what breaks these rules
// (unknown tags, statuses or values, truncation, trailing bytes, span ids out
// of range, texts that break the text rules below, groups nested past the
// limit) instead of trusting it.
#pragma once

#include "tolvane/types.hpp"

// The nesting limit as a token, so that the messages naming it are made of it.
#define TOLVANE_MAX_NESTING_DEPTH 256
#define TOLVANE_STRINGIZE_(x) #x
#define TOLVANE_STRINGIZE(x) TOLVANE_STRINGIZE_(x)

namespace tolvane::wire {

inline constexpr char magic[4] = {'T', 'L', 'V', '1'};

inline constexpr u8 status_tokens = 0;
inline constexpr u8 status_failure = 1;
inline constexpr u8 status_derived_spans = 2;

inline constexpr u8 tag_group = 0;
inline constexpr u8 tag_ident = 1;
inline constexpr u8 tag_punct = 2;
inline constexpr u8 tag_literal = 3;
inline constexpr u8 tag_text = 4;

inline constexpr u8 delimiter_parenthesis = 0;
inline constexpr u8 delimiter_brace = 1;
inline constexpr u8 delimiter_bracket = 2;
inline constexpr u8 delimiter_none = 3;

inline constexpr u8 spacing_alone = 0;
inline constexpr u8 spacing_joint = 1;

/// The span ids every table has: call-site and mixed-site; an input's own
/// spans start after them.
inline constexpr u32 call_site_span_id = 0;
inline constexpr u32 mixed_site_span_id = 1;
inline constexpr u32 first_input_span_id = 2;

/// How deep groups may nest, in the input and in the result, so that no walk
/// over tokens goes deeper. A group's depth counts the group itself and
/// every group around it: a group at the top of the input is at depth 1, a
/// group inside it at depth 2. Every encoder, decoder and lexer counts so,
/// and refuses a group when too_deep(its depth).
inline constexpr u32 max_nesting_depth = TOLVANE_MAX_NESTING_DEPTH;

/// Whether a group at `depth` (counted as max_nesting_depth says) is past
/// the limit.
constexpr bool too_deep(usize depth) { return depth > max_nesting_depth; }

/// The core's failure message for an input buffer that does not decode.
inline constexpr char malformed_input_message[] =
    "internal error: malformed token buffer from the bridge";

/// The core's failure message for groups nested past max_nesting_depth.
inline constexpr char nesting_limit_message[] =
    "tolvane cannot read token groups nested more than " TOLVANE_STRINGIZE(
        TOLVANE_MAX_NESTING_DEPTH) " levels deep (its nesting limit)";

// ---- the text rules

/// Where a text rule writes: `add(to, data, size)` appends the bytes to
/// `to` and returns false when there is no room, which the rule returns.
/// The rule hands its whole output to `add` at once.
struct Sink {
  void* to;
  bool (*add)(void* to, const char* data, usize size);
};

/// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates,
/// nothing past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(const char* data, usize size);

/// Writes the bytes with U+FFFD in place of every ill-formed UTF-8 sequence.
[[nodiscard]] bool add_valid_utf8(Sink out, const char* data, usize size);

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

/// Rust's punctuation characters, the only ones a punct entry may hold.
inline constexpr char rust_punctuation[] = "=<>!~+-*/%^&|@.,;:#$?'";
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

/// Writes the value of a string literal written as `repr` (normal or raw,
/// escapes resolved, any suffix ignored); NotAString, writing nothing, when
/// it is no string literal or its escapes are malformed; OutOfMemory when
/// there is no room. Byte and C strings are not string literals.
[[nodiscard]] StringValue string_value(const char* repr, usize size, Sink out);

/// Writes an ordinary string literal whose value is `value`, escaping `"`,
/// `\` and control characters.
///   "a\"b"  for the value  a"b
[[nodiscard]] bool add_string_literal(Sink out, const char* value, usize size);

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
