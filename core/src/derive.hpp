// The derive itself: dispatch by item kind, the Display implementations of
// structs and enums, and the wrapper around them.
#pragma once

#include "message.hpp"
#include "syntax.hpp"
#include "writer.hpp"

namespace tolvane {

/// Writes the wrapped implementation of a struct or an enum; false, with the
/// problem in `p.problem`, for a union or a message missing (errors), or on
/// misuse or when memory runs out in reading the messages (failures). What
/// goes wrong in writing is the writer's failure (writer.hpp).
[[nodiscard]] bool derive(Parser& p, const Item& item, Writer& w);

/// What a derive writes inside the wrapper, for a struct or an enum.
using Derive = bool (*)(Parser& p, const Item& item, Writer& w);

/// `# [ allow ( ... ) ] const _ : ( ) = { IMPL } ;` around what `impl`
/// writes; a union is the error "Unions are not supported", an enum's own
/// `#[error]` the error read_transparent() reports for it.
[[nodiscard]] bool wrapped(Parser& p, const Item& item, Writer& w, Derive impl);

/// The struct's implementation, or nothing when it has no message.
[[nodiscard]] bool impl_struct(Parser& p, const Item& item, Writer& w);

/// The enum's implementation: one match arm per variant.
[[nodiscard]] bool impl_enum(Parser& p, const Item& item, Writer& w);

/// The names a pattern binds the fields to, separated by `,`: each named
/// field under its own identifier, the positional field N under `_N`.
void field_bindings(Writer& w, const Parser& p, const Fields& fields);

/// `impl GENERICS TRAIT for NAME TY_GENERICS`, or with `TRAIT < ARGUMENT >`.
void append_impl_header(Writer& w, const Parser& p, const Item& item, Text trait,
                        const Piece* argument);

/// `impl GENERICS :: core :: fmt :: Display for NAME TY_GENERICS WHERE
/// { fn fmt ( & self , formatter : ... ) -> ... {`; the caller writes the
/// body and close_display_impl() ends it.
void open_display_impl(Writer& w, const Parser& p, const Item& item);
void close_display_impl(Writer& w);

/// Generics for an impl header: `< 'a , T : Bound , const N : usize >`,
/// lifetimes first, without defaults; nothing when there are no parameters.
void append_impl_generics(Writer& w, const Parser& p, const Generics& generics);

/// Generics for the type: `< 'a , T , N >`; nothing when there are none.
void append_ty_generics(Writer& w, const Parser& p, const Generics& generics);

/// `:: core :: compile_error ! { "message" }` with the error's spans.
void append_compile_error(Writer& w, const Problem& error);

}  // namespace tolvane
