// Dispatch by item kind and the wrapper around every implementation.
#include "tolvane/expand.hpp"
#include "tolvane/quote.hpp"

namespace tolvane {

TokenStream specialization() { return {}; }

// A struct without a message gives an empty stream that still counts as success; the result is
// then `const _ : ( ) = { } ;` with nothing inside.
Result<TokenStream> derive(const Item& item) {
  Result<TokenStream> impl = [&]() -> Result<TokenStream> {
    switch (item.kind) {
      case ItemKind::Struct: return impl_struct(item, item.fields);
      case ItemKind::Enum: return impl_enum(item, item.variants);
      case ItemKind::Union: break;
    }
    // Reached for a union through the `break`; the error spans the whole item.
    return error_spanned(item.range, std::string(union_error));
  }();
  if (!impl.ok()) return impl.take_error();
  TokenStream out;
  quote(out,
        "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications ) ] "
        "const _ : ( ) = { $ $ } ;",
        specialization(), std::move(impl.value()));
  return out;
}

}  // namespace tolvane
