// The derive's entry: one item's input buffer in, the result buffer out.
// The C ABI (abi.cpp) calls it; it is the one place where errors and
// failures, returned up from wherever they were found, become the result.
#pragma once

#include "buffer.hpp"

namespace tolvane {

/// Decodes the input, parses the item and derives into `out`, the encoded
/// result: the output tokens (an error value as compile-error tokens), or a
/// failure message. False, `out` unusable, only when not even the failure
/// result finds room.
[[nodiscard]] bool derive_error(const u8* input, usize len, Buf<u8>& out);

}  // namespace tolvane
