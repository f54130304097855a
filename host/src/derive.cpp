// The host's one call into the core: encode, call the C ABI, decode, free.
#include "tolvane/host/derive.hpp"

#include <span>
#include <string>
#include <vector>

#include "tolvane/abi.h"
#include "tolvane/host/failure.hpp"

namespace tolvane::host {
namespace {

// Frees the core's result on every way out, exceptions included.
class CoreResult {
 public:
  explicit CoreResult(tolvane_buffer buffer) : buffer_(buffer) {}
  ~CoreResult() { tolvane_free(buffer_); }
  // A copy would hand the same buffer to tolvane_free a second time.
  CoreResult(const CoreResult&) = delete;
  CoreResult& operator=(const CoreResult&) = delete;

  // A null buffer holds no bytes, whatever its length says.
  [[nodiscard]] std::span<const std::uint8_t> bytes() const {
    return buffer_.data == nullptr ? std::span<const std::uint8_t>()
                                   : std::span<const std::uint8_t>(buffer_.data, buffer_.len);
  }

 private:
  tolvane_buffer buffer_;
};

// The outcome has no derived spans, so located() gives back any span unchanged, and the failure's
// span range stays at its call-site defaults.
Outcome failure(std::string message) { return Outcome{{}, std::move(message), {}, 0}; }

}  // namespace

// Returns one more than the largest span id in the tree, and at least first_input_span_id, so that
// each id in `input` is below the result. The count is 64 bits wide because id 4294967295 gives
// 4294967296, which would wrap to 0 in 32 bits.
std::uint64_t span_count_of(const TokenStream& input) {
  std::uint64_t count = first_input_span_id;
  // Iterative, like every walk over a stream.
  std::vector<const TokenStream*> todo{&input};
  while (!todo.empty()) {
    const TokenStream& stream = *todo.back();
    todo.pop_back();
    for (const TokenTree& tree : stream) {
      const std::uint64_t next = std::uint64_t{span_of(tree).id} + 1;
      if (next > count) count = next;
      if (const auto* group = std::get_if<Group>(&tree)) todo.push_back(&group->stream);
    }
  }
  return count;
}

tolvane_buffer call_derive(Derive derive, const unsigned char* input, std::size_t len) {
  return derive == Derive::Error ? tolvane_derive_error(input, len) : tolvane_derive(input, len);
}

Outcome run_derive(const TokenStream& input, Derive derive) {
  const std::uint64_t count = span_count_of(input);
  // Must come before the narrowing cast, which would silently drop the high bits.
  if (count > max_input_span_count)
    return failure("tolvane internal error: a span id is too large for the token buffer");
  const auto span_count = static_cast<std::uint32_t>(count);
  std::vector<std::uint8_t> bytes;
  try {
    // Throws when the groups nest too deeply; the caller then gets an ordinary failure outcome and
    // the core is not called.
    bytes = wire::encode_input(input, span_count);
  } catch (const Failure& refused) {
    return failure(refused.message());
  }
  // Has to outlive the decoding below, since bytes() is only a view of the core's buffer.
  const CoreResult result(call_derive(derive, bytes.data(), bytes.size()));
  wire::Rejection why = wire::Rejection::Malformed;
  auto outcome = wire::decode_outcome(result.bytes(), span_count, &why);
  if (!outcome)
    return failure(std::string(malformed_result_prefix) +
                   (why == wire::Rejection::TooDeep ? "token groups nested too deeply"
                                                    : "the buffer does not decode"));
  return std::move(*outcome);
}

}  // namespace tolvane::host
