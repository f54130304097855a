// The byte layout that crosses the C ABI, host side: the encoder and the
// validating decoder that front ends, tests and fuzz targets use to talk to
// the core (core/include/tolvane/abi.h), as codec/src/encode.rs and codec/src/decode.rs
// do for the Rust bridge.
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
//                                       call-site trees; see wire.cpp)
//
// All integers are little-endian. Span ids below span_count are valid; ids 0
// and 1 are call-site and mixed-site; in a result with derived spans, id
// span_count + k is the k-th pair's (Outcome::derived). The decoder rejects anything malformed
// (unknown tags, truncation, trailing bytes, bad ids, an input span count
// without the two reserved ids, invalid identifiers,
// punctuation outside Rust's set, bad spacing or delimiter values, empty
// literals, text that is not UTF-8, nesting deeper than max_nesting_depth)
// instead of trusting it. Both directions are here, the core's as well,
// so that tests can write what the core reads and read what it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/host/token.hpp"

namespace tolvane::host {

/// A span at the place of `located` that resolves names as `resolved`.
struct DerivedSpan {
  Span located;
  Span resolved;
  friend bool operator==(const DerivedSpan&, const DerivedSpan&) = default;
};

/// What one derive call produced, as a result buffer carries it: tokens,
/// or the failure message instead, with where the failure is.
struct Outcome {
  TokenStream tokens;
  std::optional<std::string> failure;
  /// Spans located at one span and resolved at another: the k-th has the id
  /// `first_derived + k`, where first_derived is the input's span count.
  std::vector<DerivedSpan> derived = {};
  std::uint32_t first_derived = 0;
  /// A failure's span range: the first and the last input span of what is
  /// at fault (a variant, an attribute), both call-site when nothing is.
  Span failure_first = Span::call_site();
  Span failure_last = Span::call_site();

  /// Where a token with this span is: a derived span's located span.
  [[nodiscard]] Span located(Span span) const {
    return span.id >= first_derived && span.id - first_derived < derived.size()
               ? derived[span.id - first_derived].located
               : span;
  }
};

}  // namespace tolvane::host

namespace tolvane::host::wire {

inline constexpr char magic[4] = {'T', 'L', 'V', '1'};
inline constexpr std::uint8_t status_tokens = 0;
inline constexpr std::uint8_t status_failure = 1;
inline constexpr std::uint8_t status_derived_spans = 2;

/// The core's failure message for an input buffer that does not decode.
inline constexpr std::string_view malformed_input_message =
    "tolvane internal error: malformed token buffer from the bridge";

/// The core's failure message for token groups nested deeper than
/// max_nesting_depth, and the Failure of the encoders here.
inline constexpr std::string_view nesting_limit_message =
    "tolvane cannot read token groups nested more than 256 levels deep (its nesting limit)";

/// Why a decoder refused a buffer.
enum class Rejection : std::uint8_t { Malformed = 0, TooDeep = 1 };

struct Input {
  std::uint32_t span_count = 0;
  TokenStream stream;
};

/// Encodes an input buffer. Throws Failure(nesting_limit_message) when the
/// stream nests deeper than max_nesting_depth, so every buffer made decodes.
[[nodiscard]] std::vector<std::uint8_t> encode_input(const TokenStream& stream,
                                                     std::uint32_t span_count);

/// Decodes and validates an input buffer; on rejection, `why` (if given)
/// says whether it was malformed or nested too deep.
[[nodiscard]] std::optional<Input> decode_input(std::span<const std::uint8_t> bytes,
                                                Rejection* why = nullptr);

/// Encodes an outcome. A failure message that is not valid UTF-8 is written
/// with U+FFFD in place of each bad sequence. Throws like encode_input.
[[nodiscard]] std::vector<std::uint8_t> encode_outcome(const Outcome& outcome);

/// Decodes and validates an outcome buffer whose span ids (a failure's
/// too) must be below `span_count` (the input's); the check that tests and
/// fuzzers apply to every result.
[[nodiscard]] std::optional<Outcome> decode_outcome(std::span<const std::uint8_t> bytes,
                                                    std::uint32_t span_count,
                                                    Rejection* why = nullptr);

}  // namespace tolvane::host::wire
