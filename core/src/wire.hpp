// The byte layout that crosses the C ABI, shared by both directions.
//
//   input:  "TLV1" u32:span_count stream
//   output: "TLV1" u8:status (0 tokens, 1 failure, 2 tokens with derived
//           spans) then a stream, or a failure record, or
//           u32:n (u32:located u32:resolved)*n and a stream
//   failure record: u32:first u32:last (the span range of what is at fault,
//           both call-site when nothing is) u32:len + UTF-8 message
//   stream: u32:count tree*
//   tree:   u8:tag (0 group, 1 ident, 2 punct, 3 literal, 4 text) u32:span then
//           group:   u8:delimiter stream
//           ident:   u32:len bytes     (raw identifiers keep their `r#`)
//           punct:   u8:char u8:spacing
//           literal: u32:len bytes     (the written form)
//           text:    u32:len bytes     (outputs only, span always call-site:
//                                       ASCII source text of a run of
//                                       call-site trees; see writer.cpp)
//
// All integers are little-endian. Span ids below span_count are valid; ids 0
// and 1 are call-site and mixed-site. In a result with derived spans, the id
// span_count + k is the k-th pair's span: located where `located` is, and
// resolving names as `resolved` does (the bridge's Span::resolved_at). tape.hpp decodes an input; the Rust
// bridge (codec/src/encode.rs, codec/src/decode.rs) is the other side.
#pragma once

#include "buffer.hpp"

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

/// The failure message for an input buffer that does not decode.
inline constexpr char malformed_input_message[] =
    "tolvane internal error: malformed token buffer from the bridge";

/// The failure message for token groups nested deeper than the limit.
inline constexpr char nesting_limit_message[] =
    "tolvane cannot read token groups nested more than 256 levels deep (its nesting limit)";

/// Rust's punctuation characters, the only ones a Punct may hold.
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

}  // namespace tolvane::wire
