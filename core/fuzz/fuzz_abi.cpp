// Fuzz target: arbitrary bytes at the C ABI, as a broken bridge might send
// them. Whatever arrives, the result decodes; a buffer the core cannot read
// gets one of the decoder's two messages; one it can read gets exactly the
// result of running the derive on what it decoded to. The bytes are also
// read as a result buffer, text runs and all, which must never go wrong.
#include <cstddef>
#include <cstdint>
#include <span>

#include "invariants.hpp"
#include "tolvane/error.hpp"
#include "tolvane/lib.hpp"
#include "tolvane/wire.hpp"

using namespace tolvane;

namespace {
// Ids a result read from the fuzz bytes may use: enough for the seeds.
constexpr std::uint32_t result_span_count = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The same bytes read as a result, as the tests' decoder reads one: a
  // result that decodes has its ids in range, a failure its UTF-8 message.
  if (const auto as_result = wire::decode_outcome(bytes, result_span_count)) {
    if (as_result->failure) {
      fuzz::require(fuzz::is_utf8(*as_result->failure), "a decoded failure message that is not UTF-8");
    } else {
      fuzz::require(fuzz::spans_below(as_result->tokens, result_span_count), "a decoded result id out of range");
    }
  }
  wire::Rejection why = wire::Rejection::Malformed;
  const auto input = wire::decode_input(bytes, &why);
  // Result ids are checked against the input's count; for a buffer that does
  // not decode there are no ids to check, since only a failure may come back.
  const Outcome outcome = fuzz::derive_at_abi(bytes, input ? input->span_count : 0);
  if (!input) {
    const std::string_view expected = why == wire::Rejection::TooDeep ? wire::nesting_limit_message
                                                                      : wire::malformed_input_message;
    fuzz::require(outcome.failure == expected, "a rejected buffer without the decoder's message");
    return 0;
  }
  fuzz::check_shape(outcome, input->stream);
  // The ABI adds nothing of its own: byte for byte the entry's outcome on the
  // decoded stream, unless that outcome is too deep for the wire.
  const Outcome direct = run_derive(input->stream);
  try {
    fuzz::require(wire::encode_outcome(direct) == wire::encode_outcome(outcome),
                  "the C ABI and the entry disagree");
  } catch (const Failure&) {
    fuzz::require(outcome.failure == wire::nesting_limit_message,
                  "output too deep for the wire without the nesting message");
  }
  return 0;
}
