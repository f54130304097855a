// The Display implementation of a struct: bind every field, write the message.
#include "tolvane/attr.hpp"
#include "tolvane/expand.hpp"
#include "tolvane/quote.hpp"

namespace tolvane {
namespace {

// `Self { a , b }`, `Self ( _0 , _1 )` or `_`.
TokenStream binding_pattern(const Fields& fields) {
  TokenStream names = field_bindings(fields);
  TokenStream pattern;
  switch (fields.kind) {
    case FieldsKind::Named: quote(pattern, "Self { $ }", std::move(names)); break;
    case FieldsKind::Unnamed: quote(pattern, "Self ( $ )", std::move(names)); break;
    case FieldsKind::Unit: quote(pattern, "_"); break;
  }
  return pattern;
}

}  // namespace

Result<TokenStream> impl_struct(const Item& item, const Fields& fields) {
  const ImplGenerics generics = render_impl_generics(item.generics);
  const AttrsHelper reader = AttrsHelper::make(item.attrs);
  Result<std::optional<Display>> display = reader.display(item.attrs);
  if (!display.ok()) return display.take_error();
  TokenStream out;
  // No message is no error here, unlike for an enum with variants: the stream stays empty and the
  // struct gets no Display implementation.
  if (!display.value()) return out;
  TokenStream body;
  // Every field is bound, whether or not the message names it, so the unused lints are silenced.
  // `self` is a reference, so the names borrow the fields and nothing is moved out.
  quote(body, "# [ allow ( unused_variables , unused_assignments ) ] let $ = self ;",
        binding_pattern(fields));
  // Must follow the `let`, whose names the write's arguments use, such as `_0` for the first
  // positional field.
  append_write_call(body, *display.value());
  append_display_impl(out, item.ident, generics, std::move(body));
  return out;
}

}  // namespace tolvane
