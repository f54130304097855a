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

/// Whether join_paths starts the path with `::`.
enum class PathStart : u8 { Absolute, Relative };

/// The where clause for the impl header of an item with these generics
/// (and their where clause): the item's own, and for each type parameter
/// without a trait bound, declared (of parameters with equal names the later
/// one's) or in a predicate on exactly its name, the Display bound, in the
/// byte order of the names: on the first predicate on it, or on a new one
/// after them all. False only when out of memory.
///   <T> where Vec<T>: Debug  →  where Vec < T > : Debug , T : :: core :: fmt :: Display
[[nodiscard]] bool generate_where_clause(const Parser& p, const Generics& generics,
                                         WhereClause& out);

/// The item's own where clause, nothing added; false only when out of memory.
[[nodiscard]] bool own_where_clause(const Generics& generics, WhereClause& out);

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
