/* The C ABI between the Rust bridge and the core: the only symbols the core
 * exports. Buffers are flat, little-endian and versioned; see wire.hpp for the
 * layout. A buffer returned by tolvane_derive is freed by tolvane_free.
 *
 * The core is compiled with hidden visibility; TOLVANE_EXPORT gives these two
 * functions default visibility, so no C++ symbol of the core can clash with
 * another C++ library inside the compiler's process. */
#ifndef TOLVANE_ABI_H
#define TOLVANE_ABI_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define TOLVANE_EXPORT __attribute__((visibility("default")))
#else
#define TOLVANE_EXPORT
#endif

#ifdef __cplusplus
#define TOLVANE_NOEXCEPT noexcept
extern "C" {
#else
#define TOLVANE_NOEXCEPT
#endif

typedef struct tolvane_buffer {
  uint8_t* data;
  size_t len;
} tolvane_buffer;

/* Runs the derive on an encoded input stream. Never throws, never aborts:
 * every outcome, failures included, is an encoded result buffer (out of
 * memory too: then a static failure buffer). The caller still validates the
 * result and reports one that does not decode as an internal error. */
TOLVANE_EXPORT tolvane_buffer tolvane_derive(const uint8_t* input, size_t len) TOLVANE_NOEXCEPT;

/* Frees a buffer returned by tolvane_derive. */
TOLVANE_EXPORT void tolvane_free(tolvane_buffer buffer) TOLVANE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
