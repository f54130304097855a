// The derive's entry: one item's input buffer in, the result buffer out.
// The C ABI (abi.cpp) calls it; it is the one place where failures are
// caught and become the failure result.
#pragma once

#include "tolvane/buffer.hpp"

namespace tolvane {

/// Decodes the input, parses the item and derives into `out`, the encoded
/// result: the output tokens (an error value as compile-error tokens), or a
/// failure message. Only an allocation failure while writing that message
/// escapes, as std::bad_alloc.
void derive_error(const u8* input, std::size_t len, Buf<u8>& out);

}  // namespace tolvane
