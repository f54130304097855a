// The Display implementation of an enum: one match arm per variant.
#include <algorithm>

#include "tolvane/attr.hpp"
#include "tolvane/expand.hpp"
#include "tolvane/quote.hpp"

namespace tolvane {
namespace {

// `Self :: V { a , b } => { WRITES }`, `Self :: V ( _0 ) => { WRITES }` or
// `Self :: V => { WRITES }`.
void append_arm(TokenStream& out, const Variant& variant, const VariantDisplay& display) {
  TokenStream writes;
  append_variant_writes(writes, display);
  TokenStream names = field_bindings(variant.fields);
  // The pattern must have the shape the variant was declared with. A unit variant has no fields,
  // so `names` is empty there and goes unused.
  switch (variant.fields.kind) {
    case FieldsKind::Named:
      quote(out, "Self :: $ { $ } => { $ }", variant.ident, std::move(names), std::move(writes));
      break;
    case FieldsKind::Unnamed:
      quote(out, "Self :: $ ( $ ) => { $ }", variant.ident, std::move(names), std::move(writes));
      break;
    case FieldsKind::Unit:
      quote(out, "Self :: $ => { $ }", variant.ident, std::move(writes));
      break;
  }
}

}  // namespace

Result<TokenStream> impl_enum(const Item& item, const std::vector<Variant>& variants) {
  const ImplGenerics generics = render_impl_generics(item.generics);
  const AttrsHelper reader = AttrsHelper::make(item.attrs);
  std::vector<std::optional<VariantDisplay>> displays;
  displays.reserve(variants.size());
  // Every variant's attributes are read before any arm is written, so a bad attribute on a later
  // variant is reported ahead of a missing message on an earlier one.
  for (const Variant& variant : variants) {
    Result<std::optional<VariantDisplay>> display =
        reader.display_with_input(item.attrs, variant.attrs);
    if (!display.ok()) return display.take_error();
    displays.push_back(std::move(display.value()));
  }
  TokenStream body;
  // Without variants there is no value to match on, so no message is asked for and the body is a
  // single `unreachable !` call.
  if (variants.empty()) {
    quote(body, "unreachable ! ( $ )", Literal::string(empty_enum_message, Span::call_site()));
  } else {
    const bool any = std::any_of(displays.begin(), displays.end(),
                                 [](const auto& d) { return d.has_value(); });
    // With no message at all the error covers the whole item; with some, it points at the first
    // variant lacking one. For variants A, B, C where just B has a message, `any` is true and the
    // loop stops at A with i = 0.
    if (!any) return error_spanned(item.range, std::string(missing_docs_error));
    TokenStream arms;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (!displays[i])
        return error_spanned(variants[i].range, std::string(missing_variant_doc_error));
      append_arm(arms, variants[i], *displays[i]);
      quote(arms, ",");
    }
    quote(body, "# [ allow ( unused_variables , unused_assignments ) ] match self { $ }", std::move(arms));
  }
  TokenStream out;
  append_display_impl(out, item.ident, generics, std::move(body));
  return out;
}

}  // namespace tolvane
