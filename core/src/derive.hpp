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

/// The struct itself or one variant of the enum: what each derive reads
/// and binds.
struct Case {
  Slice attrs;
  const Fields* fields = nullptr;
  u32 variant = none;  // the variant's identifier; `none` for a struct
};

/// How many cases the item has: 1 for a struct, one per variant for an enum.
[[nodiscard]] u32 case_count(const Item& item);
/// Case `k` of the item.
[[nodiscard]] Case case_at(const Parser& p, const Item& item, u32 k);

/// The names a pattern binds the fields to, separated by `,`: each named
/// field under its own identifier, the positional field N under `_N`.
void field_bindings(Writer& w, const Parser& p, const Fields& fields);

/// `impl GENERICS TRAIT for NAME TY_GENERICS`, or with `TRAIT < ARGUMENT >`;
/// the generics for the header are `< 'a , T : Bound , const N : usize >`,
/// lifetimes first, without defaults, and for the type `< 'a , T , N >`;
/// nothing when there are no parameters.
void append_impl_header(Writer& w, const Parser& p, const Item& item, const char* trait,
                        const Piece* argument);

}  // namespace tolvane
