// The core's two directions of the wire (wire_oracle.hpp), over the host
// library's stream codec (host/src/wire_stream.hpp).
#include "wire_oracle.hpp"

#include <utility>

#include "wire_stream.hpp"

namespace tolvane::host::wire {

std::optional<Input> decode_input(std::span<const std::uint8_t> bytes, Rejection* why) {
  Reader in(bytes);
  Input input;
  if (!in.take_magic() || !in.take_u32(input.span_count))
    return reject<Input>(Rejection::Malformed, why);
  Rejection reason = Rejection::Malformed;
  auto stream = take_stream(in, input.span_count, TextRuns::No, reason);
  if (!stream) return reject<Input>(reason, why);
  // Ids 0 and 1 are always in the bridge's table; a count without them
  // would make every call-site token of the output out of range.
  if (!in.at_end() || input.span_count < first_input_span_id ||
      input.span_count > max_input_span_count)
    return reject<Input>(Rejection::Malformed, why);
  input.stream = std::move(*stream);
  return input;
}

std::vector<std::uint8_t> encode_outcome(const Outcome& outcome) {
  std::vector<std::uint8_t> out;
  // A typical implementation encodes to one or two kilobytes: one allocation
  // instead of a dozen regrowths.
  out.reserve(2048);
  put_magic(out);
  if (outcome.failure) {
    put_u8(out, status_failure);
    put_u32(out, outcome.failure_first.id);
    put_u32(out, outcome.failure_last.id);
    put_text(out, to_valid_utf8(*outcome.failure));
  } else if (outcome.derived.empty()) {
    put_u8(out, status_tokens);
    put_stream(out, outcome.tokens, TextRuns::Yes);
  } else {
    put_u8(out, status_derived_spans);
    put_len(out, outcome.derived.size());
    for (const DerivedSpan& d : outcome.derived) {
      put_u32(out, d.located.id);
      put_u32(out, d.resolved.id);
    }
    put_stream(out, outcome.tokens, TextRuns::Yes);
  }
  return out;
}

}  // namespace tolvane::host::wire
