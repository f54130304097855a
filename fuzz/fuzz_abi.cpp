// Fuzz target: arbitrary bytes at the C ABI, as a broken bridge might send
// them, to both derives' entries. Whatever arrives, the result decodes; a buffer the host decoder
// cannot read gets one of the core's two decoder messages, and one it can
// read never gets the malformed-buffer message (the core reads what the host
// reads); written back by the host it is the same bytes, and sent again
// through run_derive it gets the same result (derived span ids compared as
// the pairs they stand for, since they count from the input's span count). The bytes are also read as a
// result buffer, text runs and all, which must never go wrong.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "invariants.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

using namespace tolvane::host;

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
  if (input) {
    const std::vector<std::uint8_t> again = wire::encode_input(input->stream, input->span_count);
    fuzz::require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
                  "an input read by the host does not encode back to its bytes");
  }
  for (const Derive derive : {Derive::Display, Derive::Error}) {
    // Result ids are checked against the input's count; for a buffer that
    // does not decode there are no ids to check, since only a failure may
    // come back.
    const Outcome outcome = fuzz::derive_at_abi(bytes, input ? input->span_count : 0, derive);
    if (!input) {
      const std::string_view expected = why == wire::Rejection::TooDeep
                                            ? wire::nesting_limit_message
                                            : wire::malformed_input_message;
      fuzz::require(outcome.failure == expected, "a rejected buffer without the decoder's message");
      continue;
    }
    fuzz::check_shape(outcome, input->stream);
    fuzz::require(outcome.failure != wire::malformed_input_message,
                  "the core refused a buffer that the host decoder reads");
    // The ABI adds nothing of its own: the same trees sent again, with the
    // span count that run_derive works out, come back the same.
    const Outcome again_outcome = run_derive(input->stream, derive);
    fuzz::require(fuzz::same_result(again_outcome, outcome),
                  "the same tokens sent again came back different");
  }
  return 0;
}
