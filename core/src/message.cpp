// Emission of message records.
#include "tolvane/message.hpp"

#include "tolvane/quote.hpp"

namespace tolvane {

void append_write_call(TokenStream& out, const Display& display) {
  quote(out, "write ! ( formatter , $ $ )", display.fmt, display.args);
}

void append_variant_writes(TokenStream& out, const VariantDisplay& display) {
  if (display.enum_display) {
    append_write_call(out, *display.enum_display);
    quote(out, R"(? ; write ! ( formatter , ": " ) ? ;)");
  }
  append_write_call(out, display.variant_display);
}

}  // namespace tolvane
