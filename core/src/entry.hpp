// The entries of the derives, Display and Error: one item's input buffer in,
// the result buffer out. The C ABI (abi.cpp) calls them; each owns the
// derive's one Problem (problem.hpp), which becomes the result when it is a
// failure.
#pragma once

#include "buffer.hpp"

namespace tolvane {

/// Which derive an entry runs: a value, not a function's address, which
/// position-independent code would load from the GOT.
enum class Which : u8 { Display, Error };

/// Decodes the input, parses the item and derives into `out`, the encoded
/// result: the output tokens (an error as compile-error tokens), or a
/// failure record. False, `out` unusable, only when not even the failure
/// record finds room.
[[nodiscard]] bool derive_entry(Which which, const u8* input, usize len, Buf<u8>& out);

}  // namespace tolvane
