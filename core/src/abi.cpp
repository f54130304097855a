// The C ABI: the one door between the compiler's process and the core, and the
// only file with `extern "C"`. Nothing leaves through it but a result buffer:
// every exception, std::bad_alloc included, stops here.
#include "tolvane/abi.h"

#include <cstdlib>

#include "tolvane/lib.hpp"
#include "tolvane/wire.hpp"

namespace {

using tolvane::u8;

// A failure result built at compile time, for when no result can be
// allocated: "TLV1", status, u32 length, message.
template <std::size_t N>
struct StaticFailure {
  u8 bytes[9 + N - 1];
  constexpr explicit StaticFailure(const char (&text)[N]) : bytes{} {
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(tolvane::wire::magic[i]);
    bytes[4] = tolvane::wire::status_failure;
    constexpr std::size_t len = N - 1;
    for (std::size_t i = 0; i < 4; ++i) bytes[5 + i] = static_cast<u8>((len >> (8 * i)) & 0xFF);
    for (std::size_t i = 0; i < len; ++i) bytes[9 + i] = static_cast<u8>(text[i]);
  }
};

// Handed out without allocating, never written to, and recognised by
// tolvane_free.
constinit StaticFailure out_of_memory_result("internal error: the derive ran out of memory");
constinit StaticFailure unexpected_result(
    "internal error: unexpected exception at the derive's C ABI");

template <class S>
tolvane_buffer static_buffer(S& s) {
  return {s.bytes, sizeof s.bytes};
}

}  // namespace

extern "C" {

TOLVANE_EXPORT tolvane_buffer tolvane_derive(const uint8_t* input, size_t len) noexcept {
  try {
    tolvane::Buf<u8> out;
    // A null pointer carries no bytes, whatever `len` says; it then fails to decode.
    tolvane::derive_error(input, input == nullptr ? 0 : len, out);
    auto* data = static_cast<u8*>(std::malloc(out.size()));
    if (data == nullptr) return static_buffer(out_of_memory_result);
    std::memcpy(data, out.data(), out.size());
    return {data, out.size()};
  } catch (const std::bad_alloc&) {
    return static_buffer(out_of_memory_result);
  } catch (...) {
    return static_buffer(unexpected_result);
  }
}

TOLVANE_EXPORT void tolvane_free(tolvane_buffer buffer) noexcept {
  if (buffer.data != out_of_memory_result.bytes && buffer.data != unexpected_result.bytes)
    std::free(buffer.data);
}

}  // extern "C"
