// Message records: what one struct or variant prints, and their emission as
// the write calls that generated `fmt` methods end with.
#pragma once

#include <optional>

#include "tolvane/token.hpp"

namespace tolvane {

/// One message: the format literal and the argument tokens written after it
/// (`, _0 , name`), empty until the format shorthand is expanded.
struct Display {
  Literal fmt;
  TokenStream args;
};

/// What one enum variant prints: the enum's own message first when the enum
/// asks for that prefix, then the variant's.
struct VariantDisplay {
  std::optional<Display> enum_display;
  Display variant_display;
};

/// Appends `write ! ( formatter , FMT ARGS )`.
void append_write_call(TokenStream& out, const Display& display);

/// Appends the variant's write call, preceded by the enum's write call and
/// `? ; write ! ( formatter , ": " ) ? ;` when the prefix is present.
void append_variant_writes(TokenStream& out, const VariantDisplay& display);

}  // namespace tolvane
