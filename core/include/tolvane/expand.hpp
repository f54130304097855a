// The derive itself: dispatch by item kind, the Display implementations of
// structs and enums, and the wrapper around them.
#pragma once

#include <string_view>
#include <vector>

#include "tolvane/error.hpp"
#include "tolvane/syntax.hpp"
#include "tolvane/token.hpp"

namespace tolvane {

inline constexpr std::string_view union_error = "Unions are not supported";
inline constexpr std::string_view missing_docs_error = "Missing doc comments";
inline constexpr std::string_view missing_variant_doc_error = "missing doc comment";
inline constexpr std::string_view empty_enum_message =
    "empty enums cannot be instantiated and thus cannot be printed";

/// The wrapped implementation of a struct or an enum; a union is an error.
[[nodiscard]] Result<TokenStream> derive(const Item& item);

/// Helpers that stand ahead of the implementation inside the wrapper: none.
[[nodiscard]] TokenStream specialization();

/// The struct's implementation, or nothing when it has no message.
[[nodiscard]] Result<TokenStream> impl_struct(const Item& item, const Fields& fields);

/// The enum's implementation: one match arm per variant.
[[nodiscard]] Result<TokenStream> impl_enum(const Item& item, const std::vector<Variant>& variants);

/// The names a pattern binds the fields to, separated by `,`: each named
/// field under its own identifier, the positional field N under `_N`.
[[nodiscard]] TokenStream field_bindings(const Fields& fields);

/// The generics of an impl header, rendered before any message is read.
struct ImplGenerics {
  TokenStream impl_generics;  // `< 'a , T : Bound >`
  TokenStream ty_generics;    // `< 'a , T >`
  TokenStream where_clause;   // with the Display bounds of unbounded parameters
};

[[nodiscard]] ImplGenerics render_impl_generics(const Generics& generics);

/// `impl GENERICS :: core :: fmt :: Display for NAME TY_GENERICS WHERE
/// { fn fmt ( & self , formatter : ... ) -> ... { BODY } }`.
/// `body` is moved into the method, not copied.
void append_display_impl(TokenStream& out, const Ident& name, const ImplGenerics& generics,
                         TokenStream body);

}  // namespace tolvane
