// The derive itself: dispatch by item kind, the Display implementations of
// structs and enums, and the wrapper around them.
#pragma once

#include "message.hpp"
#include "syntax.hpp"
#include "writer.hpp"

namespace tolvane {

/// Writes the wrapped implementation of a struct or an enum, Display's or
/// (`error`) the Error derive's; false, with the problem in `p.problem`, for
/// a union, an enum's own `#[error]` (the error read_transparent() reports
/// for it) or a message missing (errors), or on misuse or when memory runs
/// out in reading the messages (failures). What goes wrong in writing is the
/// writer's failure (writer.hpp).
[[nodiscard]] bool derive(Parser& p, const Item& item, Writer& w, bool error);

/// The cases of an item, what each derive reads and binds: an enum's
/// variants, or for a struct `own`, made of the struct (no identifier, at
/// the item's range); `count` of them.
[[nodiscard]] const Variant* cases_of(const Parser& p, const Item& item, Variant& own,
                                      u32& count);

/// `impl GENERICS TRAIT for NAME TY_GENERICS`, or with `TRAIT < ARGUMENT >`;
/// the generics for the header are `< 'a , T : Bound , const N : usize >`,
/// lifetimes first, without defaults, and for the type `< 'a , T , N >`;
/// nothing when there are no parameters.
void append_impl_header(Writer& w, const Parser& p, const Item& item, const char* trait,
                        const Piece* argument);

}  // namespace tolvane
