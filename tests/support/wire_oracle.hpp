// The core's two directions of the wire over the host's tokens, decoding
// an input and encoding a result: what the core's tape.cpp and encode.cpp
// do, written apart from them on purpose, as the independent check that the
// tests and the fuzzers hold the core to (fuzz/fuzz_abi.cpp predicts the
// core's answer with decode_input; fuzz/invariants.hpp re-encodes every
// result with encode_outcome and wants the core's bytes back). No front end
// needs them: they are test support, linked by the tests and the fuzzers
// (the library tolvane_oracle), not part of the host library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tolvane/host/token.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host::wire {

struct Input {
  std::uint32_t span_count = 0;
  TokenStream stream;
};

/// Decodes and validates an input buffer; on rejection, `why` (if given)
/// says whether it was malformed or nested too deep.
[[nodiscard]] std::optional<Input> decode_input(std::span<const std::uint8_t> bytes,
                                                Rejection* why = nullptr);

/// Encodes an outcome. A failure message that is not valid UTF-8 is written
/// with U+FFFD in place of each bad sequence. Throws like encode_input.
[[nodiscard]] std::vector<std::uint8_t> encode_outcome(const Outcome& outcome);

}  // namespace tolvane::host::wire
