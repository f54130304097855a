// The result encoder: what the derive made, or its failure, as the result
// buffer that crosses the C ABI.
#pragma once

#include "writer.hpp"

namespace tolvane {

/// Encodes the writer's tokens as a result stream ("TLV1", status 0, the
/// stream) into `out`. Runs of call-site trees that source text spells
/// exactly cross as text. False, with the writer failed, when the output
/// nests deeper than max_nesting_depth or memory runs out.
[[nodiscard]] bool encode_result(Writer& w, Buf<u8>& out);

/// A failure result: "TLV1", status 1, the failure's span range and message
/// (made valid UTF-8); false when out of memory.
[[nodiscard]] bool encode_failure(const Problem& failure, Buf<u8>& out);

}  // namespace tolvane
