// The byte layout that crosses the C ABI, host side: the encoder and the
// validating decoder that front ends, tests and fuzz targets use to talk to
// the core (core/include/tolvane/abi.h), as codec/src/encode.rs and
// codec/src/decode.rs do for the Rust bridge. The layout, its constants and
// what a decoder refuses are tolvane/wire.hpp's, the text rules
// tolvane/text_rules.hpp's. The core's two directions (decoding an input,
// encoding a result), which only tests and fuzzers need, are test support:
// tests/support/wire_oracle.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/host/token.hpp"
#include "tolvane/wire.hpp"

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

// The contract's constants, by the names the host's users know them by.
using tolvane::wire::magic;
using tolvane::wire::malformed_input_message;
using tolvane::wire::nesting_limit_message;  // also the Failure of the encoders here
using tolvane::wire::status_derived_spans;
using tolvane::wire::status_failure;
using tolvane::wire::status_tokens;

/// Why a decoder refused a buffer.
enum class Rejection : std::uint8_t { Malformed = 0, TooDeep = 1 };

/// Encodes an input buffer. Throws Failure(nesting_limit_message) when the
/// stream nests deeper than max_nesting_depth, so every buffer made decodes.
[[nodiscard]] std::vector<std::uint8_t> encode_input(const TokenStream& stream,
                                                     std::uint32_t span_count);

/// Decodes and validates an outcome buffer whose span ids (a failure's
/// too) must be below `span_count` (the input's); the check that tests and
/// fuzzers apply to every result.
[[nodiscard]] std::optional<Outcome> decode_outcome(std::span<const std::uint8_t> bytes,
                                                    std::uint32_t span_count,
                                                    Rejection* why = nullptr);

}  // namespace tolvane::host::wire
