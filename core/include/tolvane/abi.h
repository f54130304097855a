/* The C ABI between the Rust bridge and the core: the only symbols the core
 * exports. Buffers are flat, little-endian and versioned; see wire.hpp for the
 * layout. A buffer returned by tolvane_derive is freed by tolvane_free. */
#ifndef TOLVANE_ABI_H
#define TOLVANE_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tolvane_buffer {
  uint8_t* data;
  size_t len;
} tolvane_buffer;

/* Runs the derive on an encoded input stream. Never throws, never aborts:
 * every outcome, failures included, is an encoded result buffer. */
tolvane_buffer tolvane_derive(const uint8_t* input, size_t len);

/* Frees a buffer returned by tolvane_derive. */
void tolvane_free(tolvane_buffer buffer);

#ifdef __cplusplus
}
#endif

#endif
