// The impl header and `fmt` method shared by struct and enum implementations.
#include "tolvane/expand.hpp"
#include "tolvane/quote.hpp"
#include "tolvane/where_clause.hpp"

namespace tolvane {

ImplGenerics render_impl_generics(const Generics& generics) {
  ImplGenerics out;
  append_impl_generics(out.impl_generics, generics);
  // The header needs the generics twice: with bounds after `impl`, where the parameters are
  // declared, and as bare arguments after the type's name, where Rust accepts no bounds.
  append_ty_generics(out.ty_generics, generics);
  append_where_clause(out.where_clause, generate_where_clause(generics, generics.where_clause));
  return out;
}

void append_display_impl(TokenStream& out, const Ident& name, const ImplGenerics& generics,
                         TokenStream body) {
  // Each `$` takes the next argument, so the five arguments must keep the order of the five
  // placeholders.
  quote(out,
        "impl $ :: core :: fmt :: Display for $ $ $ { fn fmt ( & self , formatter : & mut :: core "
        ":: fmt :: Formatter ) -> :: core :: fmt :: Result { $ } }",
        generics.impl_generics, name, generics.ty_generics, generics.where_clause, std::move(body));
}

}  // namespace tolvane
