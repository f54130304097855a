/* The C ABI between the Rust bridge and the core: the only symbols the core
 * exports. Buffers are flat, little-endian and versioned; tolvane/wire.hpp
 * beside this header describes their layout, once for every side. A buffer
 * returned by tolvane_derive or tolvane_derive_error is freed by tolvane_free.
 *
 * The core is compiled with hidden visibility; TOLVANE_EXPORT gives these
 * functions default visibility, so no C++ symbol of the core can clash with
 * another C++ library inside the compiler's process.
 *
 * No header is included, not even <stddef.h>: with MSVC that one comes from
 * the SDK, which a build may not be able to find. tolvane_size is size_t,
 * spelled with the compiler's own type (Rust's usize on the other side). */
#ifndef TOLVANE_ABI_H
#define TOLVANE_ABI_H

#if defined(__SIZE_TYPE__)
typedef __SIZE_TYPE__ tolvane_size;
#elif defined(_WIN64)
typedef unsigned __int64 tolvane_size;
#else
typedef unsigned int tolvane_size;
#endif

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
  unsigned char* data;
  tolvane_size len;
} tolvane_buffer;

/* Runs the derive on an encoded input stream. Never unwinds, never aborts:
 * every outcome, failures included, is an encoded result buffer (out of
 * memory too: then a static failure buffer). The caller still validates the
 * result and reports one that does not decode as an internal error. */
TOLVANE_EXPORT tolvane_buffer tolvane_derive(const unsigned char* input,
                                             tolvane_size len) TOLVANE_NOEXCEPT;

/* The same for the Error derive: the same input, the same result layout. */
TOLVANE_EXPORT tolvane_buffer tolvane_derive_error(const unsigned char* input,
                                                   tolvane_size len) TOLVANE_NOEXCEPT;

/* Frees a buffer returned by tolvane_derive or tolvane_derive_error. */
TOLVANE_EXPORT void tolvane_free(tolvane_buffer buffer) TOLVANE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
