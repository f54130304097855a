// The contract across the C ABI (abi.h): the one description of the byte
// layout that crosses it, its constants, its nesting limit and the failure
// messages that name it; text_rules.hpp beside it holds the rules every
// token's text obeys. The core, the host library and the tests include
// these; the Rust bridge's codec holds the same constants in
// codec/src/wire.rs, which tests/wire_contract.rs checks against them.
//
// Freestanding C++17 like the core (no standard header), and constants
// only: every unit of the core includes it.
//
//   input:   "TLV1" u32:span_count stream
//   result:  "TLV1" u8:status, then
//              status 0 (tokens):         stream
//              status 1 (failure):        u32:first u32:last u32:len + UTF-8
//                                         message (the span range of what is
//                                         at fault, both call-site when
//                                         nothing is)
//              status 2 (derived spans):  u32:n (u32:located u32:resolved)*n stream
//   stream:  u32:count entry*
//   entry:   u8:tag u32:span, then
//              tag 0 (group):    u8:delimiter stream
//              tag 1 (ident):    u32:len bytes  (raw identifiers keep their `r#`)
//              tag 2 (punct):    u8:char u8:spacing
//              tag 3 (literal):  u32:len bytes  (the written form, not empty)
//              tag 4 (text):     u32:len bytes  (results only, span 0: a text
//                                                run, text_rules.hpp)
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
// of range, texts that break the text rules of text_rules.hpp, groups nested
// past the limit) instead of trusting it.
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

/// The largest span_count of an input, 2^31: the ids after it stay free for
/// the derived spans of its result. Every decoder of inputs refuses a larger
/// one as malformed; no bridge has that many spans to send.
inline constexpr u32 max_input_span_count = 2147483648;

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
    "tolvane internal error: malformed token buffer from the bridge";

/// The core's failure message for groups nested past max_nesting_depth.
inline constexpr char nesting_limit_message[] =
    "tolvane cannot read token groups nested more than " TOLVANE_STRINGIZE(
        TOLVANE_MAX_NESTING_DEPTH) " levels deep (its nesting limit)";

}  // namespace tolvane::wire
