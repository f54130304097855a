// The C ABI: the one door between the compiler's process and the core, and the
// only file with `extern "C"` functions of the core's own. Nothing leaves
// through it but a result buffer.
#include "tolvane/abi.h"

#include "entry.hpp"
#include "problem_texts.hpp"
#include "tolvane/wire.hpp"

namespace {

using tolvane::u8;
using tolvane::usize;

template <class A, class B>
struct same_type {
  static constexpr bool value = false;
};
template <class A>
struct same_type<A, A> {
  static constexpr bool value = true;
};

// The bridge declares `data: *mut u8, len: usize`.
static_assert(same_type<tolvane_size, usize>::value, "tolvane_size is size_t");
static_assert(sizeof(tolvane_size) == sizeof(void*), "size_t is as wide as a pointer, as usize");

// A failure record built at compile time, for when no result can be
// allocated: "TLV1", status, the span range (call-site: ids 0), u32 length,
// message.
template <usize N>
struct StaticFailure {
  u8 bytes[17 + N - 1];
  constexpr explicit StaticFailure(const char (&text)[N]) : bytes{} {
    for (usize i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(tolvane::wire::magic[i]);
    bytes[4] = tolvane::wire::status_failure;
    constexpr usize len = N - 1;
    for (usize i = 0; i < 4; ++i) bytes[13 + i] = static_cast<u8>((len >> (8 * i)) & 0xFF);
    for (usize i = 0; i < len; ++i) bytes[17 + i] = static_cast<u8>(text[i]);
  }
};

// Handed out without allocating, never written to, and recognised by
// tolvane_free. Constant-initialized: the constructor is constexpr.
StaticFailure<sizeof tolvane::out_of_memory_message> out_of_memory_result(
    tolvane::out_of_memory_message);

tolvane_buffer result_of(tolvane::Which which, const unsigned char* input, tolvane_size len) {
  tolvane::Buf<u8> out;
  // A null pointer carries no bytes, whatever `len` says; it then fails to decode.
  if (!tolvane::derive_entry(which, input, input == nullptr ? 0 : len, out))
    return {out_of_memory_result.bytes, sizeof out_of_memory_result.bytes};
  // The result's block is malloc's: tolvane_free frees it.
  const usize n = out.size();
  return {out.take(), n};
}

}  // namespace

extern "C" {

TOLVANE_EXPORT tolvane_buffer tolvane_derive(const unsigned char* input, tolvane_size len) noexcept {
  return result_of(tolvane::Which::Display, input, len);
}

TOLVANE_EXPORT tolvane_buffer tolvane_derive_error(const unsigned char* input,
                                                   tolvane_size len) noexcept {
  return result_of(tolvane::Which::Error, input, len);
}

TOLVANE_EXPORT void tolvane_free(tolvane_buffer buffer) noexcept {
  if (buffer.data != out_of_memory_result.bytes) tolvane::release(buffer.data);
}

}  // extern "C"
