// Display bounds for type parameters: the where clause of a generated impl.
//
// Every type parameter that carries no trait bound, neither where it is
// declared nor in a where-clause predicate on it, gets `:: core :: fmt ::
// Display`; a parameter with any trait bound is left as written. The item's
// own predicates are copied, never changed: the clause of the impl is them,
// with the bound added to some, followed by new predicates.
#pragma once

#include "syntax.hpp"
#include "writer.hpp"

namespace tolvane {

/// The where clause of an impl, as edits on the item's own.
struct WhereClause {
  u32 where_token = none;  // the item's `where`, or `none` for a new one
  Slice predicates;        // the item's, of Parser::predicates
  Buf<u8> add_display;     // per item predicate: whether it gains the Display bound
  Buf<u32> new_params;     // the identifier of each parameter given a new predicate
};

/// One entry of the constraint table: a distinct parameter name.
struct ParamConstraints {
  Text name;
  u32 ident = none;     // as declared, with the declaration's span
  u32 trait_bounds = 0; // how many trait bounds are known for it
};

/// One entry per distinct parameter name, ordered by the bytes of the name
/// (`A` before `T` before `a`).
using ConstraintTable = Buf<ParamConstraints>;

/// Whether join_paths starts the path with `::`.
enum class PathStart : u8 { Absolute, Relative };

/// The where clause for the impl header of an item with these generics
/// (and their where clause); false only when out of memory.
///   <T> where Vec<T>: Debug  →  where Vec < T > : Debug , T : :: core :: fmt :: Display
[[nodiscard]] bool generate_where_clause(const Parser& p, const Generics& generics,
                                         WhereClause& out);

/// The item's own where clause, nothing added; false only when out of memory.
[[nodiscard]] bool own_where_clause(const Generics& generics, WhereClause& out);

/// The type parameters of `generics` (indices of Parser::params), in
/// declaration order; false when out of memory.
[[nodiscard]] bool type_params_of(const Parser& p, const Generics& generics, Buf<u32>& out);

/// The constraint table: each parameter's declared trait bounds, then the
/// trait bounds of every type predicate whose bounded type is exactly that
/// parameter's name. Of parameters with equal names the later one wins.
/// False when out of memory.
[[nodiscard]] bool extract_trait_constraints_from_source(const Parser& p,
                                                         const WhereClause& where_clause,
                                                         const Buf<u32>& params,
                                                         ConstraintTable& table);

/// Gives every parameter without trait bounds the Display bound, in key
/// order: on the first type predicate on it, or on a new predicate. False
/// when out of memory.
[[nodiscard]] bool ensure_where_clause_has_display_for_all_unconstrained_members(
    const Parser& p, WhereClause& where_clause, const Buf<u32>& params);

/// `where` and the predicates; nothing when there are none. With `more`
/// predicates that the caller writes after them, each followed by `,`,
/// the clause ends with a `,` before them.
void append_where_clause(Writer& w, const Parser& p, const WhereClause& clause, u32 more = 0);

/// A path of the names at the call-site span, `::` between them and, for an
/// absolute path, in front. The first colon of each `::` is at call-site, the
/// second at mixed-site. With no names, the writer fails with
/// empty_path_message.
///   join_paths(w, {"core", "fmt", "Display"}, 3, PathStart::Absolute)  →  :: core :: fmt :: Display
void join_paths(Writer& w, const Text* names, u32 count, PathStart start);

}  // namespace tolvane
