// The Error derive: `impl :: std :: error :: Error` with its source(), a
// `From` impl for each `#[from]` field, and `#[error(transparent)]`, which
// the Display derive reads too, so that both report it alike.
#pragma once

#include "syntax.hpp"
#include "writer.hpp"

namespace tolvane {

/// Reads the `#[error]` attribute among `attrs`, of a struct or a variant
/// with `fields` (null for an enum itself): `transparent` set for
/// `#[error(transparent)]`. False, with the error at the attribute, for any
/// other `#[error]`, for transparent where `fields` are not one field, and
/// for transparent beside a `#[tolvane]` message (whose own failure, an
/// argument that is no string, comes first).
[[nodiscard]] bool read_transparent(Parser& p, Slice attrs, const Fields* fields,
                                    bool& transparent);

/// Writes the Error implementation of a struct or an enum, and its `From`
/// impls, for the wrapper derive() writes; false, with the error in
/// `p.problem`, for a misused attribute, or when memory runs out.
[[nodiscard]] bool impl_std_error(Parser& p, const Item& item, Writer& w);

}  // namespace tolvane
