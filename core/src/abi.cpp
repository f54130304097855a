// The C ABI: the one door between the compiler's process and the core, and the
// only file with `extern "C"`. Nothing leaves through it but a result buffer:
// every exception, std::bad_alloc included, stops here.
#include "tolvane/abi.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "tolvane/error.hpp"
#include "tolvane/lib.hpp"
#include "tolvane/wire.hpp"

namespace {

namespace wire = tolvane::wire;

// A failure result built at compile time, for when no result can be
// allocated: "TLV1", status, u32 length, message.
template <std::size_t N>
constexpr std::array<std::uint8_t, 9 + N - 1> static_failure(const char (&text)[N]) {
  std::array<std::uint8_t, 9 + N - 1> out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(wire::magic[i]);
  out[4] = wire::status_failure;
  constexpr std::size_t len = N - 1;
  for (std::size_t i = 0; i < 4; ++i) out[5 + i] = static_cast<std::uint8_t>((len >> (8 * i)) & 0xFF);
  for (std::size_t i = 0; i < len; ++i) out[9 + i] = static_cast<std::uint8_t>(text[i]);
  return out;
}

// Handed out without allocating, never written to, and recognised by
// tolvane_free.
constinit auto out_of_memory_result = static_failure("internal error: the derive ran out of memory");
constinit auto unexpected_result =
    static_failure("internal error: unexpected exception at the derive's C ABI");

tolvane_buffer static_buffer(std::span<std::uint8_t> bytes) { return {bytes.data(), bytes.size()}; }

tolvane::Outcome failure(std::string_view message) { return {{}, std::string(message)}; }

tolvane::Outcome derive(std::span<const std::uint8_t> bytes) {
  wire::Rejection why = wire::Rejection::Malformed;
  auto input = wire::decode_input(bytes, &why);
  if (!input)
    return failure(why == wire::Rejection::TooDeep ? wire::nesting_limit_message
                                                   : wire::malformed_input_message);
  return tolvane::run_derive(input->stream);
}

std::vector<std::uint8_t> encode(const tolvane::Outcome& outcome) {
  try {
    return wire::encode_outcome(outcome);
  } catch (const tolvane::Failure& f) {
    // Output that the wire cannot carry (nested too deep) becomes its failure.
    return wire::encode_outcome(failure(f.message()));
  }
}

tolvane_buffer to_buffer(const std::vector<std::uint8_t>& bytes) {
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (data == nullptr) return static_buffer(out_of_memory_result);
  std::memcpy(data, bytes.data(), bytes.size());
  return {data, bytes.size()};
}

bool is_static(const tolvane_buffer& buffer) {
  return buffer.data == out_of_memory_result.data() || buffer.data == unexpected_result.data();
}

}  // namespace

extern "C" {

TOLVANE_EXPORT tolvane_buffer tolvane_derive(const uint8_t* input, size_t len) noexcept {
  try {
    // A null pointer carries no bytes, whatever `len` says; it then fails to decode.
    const std::span<const std::uint8_t> bytes =
        input == nullptr ? std::span<const std::uint8_t>() : std::span(input, len);
    return to_buffer(encode(derive(bytes)));
  } catch (const std::bad_alloc&) {
    return static_buffer(out_of_memory_result);
  } catch (...) {
    return static_buffer(unexpected_result);
  }
}

TOLVANE_EXPORT void tolvane_free(tolvane_buffer buffer) noexcept {
  if (!is_static(buffer)) std::free(buffer.data);
}

}  // extern "C"
