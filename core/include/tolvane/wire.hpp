// The byte layout that crosses the C ABI, shared by both directions.
//
//   input:  "TLV1" u32:span_count stream
//   output: "TLV1" u8:status (0 tokens, 1 failure) then a stream, or
//           u32:len + UTF-8 failure message
//   stream: u32:count tree*
//   tree:   u8:tag (0 group, 1 ident, 2 punct, 3 literal) u32:span then
//           group:   u8:delimiter stream
//           ident:   u32:len bytes     (raw identifiers keep their `r#`)
//           punct:   u8:char u8:spacing
//           literal: u32:len bytes     (the written form)
//
// All integers are little-endian. Span ids below span_count are valid; ids 0
// and 1 are call-site and mixed-site. The decoder rejects anything malformed
// (unknown tags, truncation, bad ids, nesting deeper than
// max_nesting_depth) instead of trusting it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tolvane/lib.hpp"
#include "tolvane/token.hpp"

namespace tolvane::wire {

inline constexpr char magic[4] = {'T', 'L', 'V', '1'};
inline constexpr std::uint8_t status_tokens = 0;
inline constexpr std::uint8_t status_failure = 1;

struct Input {
  std::uint32_t span_count = 0;
  TokenStream stream;
};

[[nodiscard]] std::vector<std::uint8_t> encode_input(const TokenStream& stream,
                                                     std::uint32_t span_count);
[[nodiscard]] std::optional<Input> decode_input(std::span<const std::uint8_t> bytes);

[[nodiscard]] std::vector<std::uint8_t> encode_outcome(const Outcome& outcome);
[[nodiscard]] std::optional<Outcome> decode_outcome(std::span<const std::uint8_t> bytes);

}  // namespace tolvane::wire
