// Display bounds for type parameters: the where clause of a generated impl.
//
// Every type parameter that carries no trait bound, neither where it is
// declared nor in a where-clause predicate on it, gets `:: core :: fmt ::
// Display`; a parameter with any trait bound is left as written. The item's
// own where clause is copied, never changed. Printing is the syntax layer's
// job (append_where_clause).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/syntax.hpp"
#include "tolvane/token.hpp"

namespace tolvane {

/// The type parameters of an item in declaration order, borrowed from its
/// Generics; lifetime and const parameters are not in it.
using TypeParams = std::vector<const GenericParam*>;

/// The trait bounds known for one type parameter.
struct ParamConstraints {
  Ident ident;                     // as declared, with the declaration's span
  std::vector<Bound> trait_bounds; // copies, in the order met
};

/// One entry per distinct parameter name, ordered by the bytes of the name
/// (`A` before `T` before `a`).
using ConstraintTable = std::map<std::string, ParamConstraints>;

/// The failure message of join_paths on an empty list of names.
inline constexpr std::string_view empty_path_message =
    "assertion failed: !name_segments.is_empty()";

/// Whether join_paths starts the path with `::`.
enum class PathStart : std::uint8_t { Absolute, Relative };

/// The where clause for the impl header of an item with these generics and
/// this where clause of its own (or none). Never fails.
///   <T> where Vec<T>: Debug  →  where Vec < T > : Debug , T : :: core :: fmt :: Display
[[nodiscard]] WhereClause generate_where_clause(const Generics& generics,
                                                const std::optional<WhereClause>& where_clause);

/// The type parameters of `generics`, in declaration order.
[[nodiscard]] TypeParams type_params_of(const Generics& generics);

/// `where` at the call-site span, with no predicates.
[[nodiscard]] WhereClause new_empty_where_clause();

/// The constraint table: each parameter's declared trait bounds, then the
/// trait bounds of every type predicate whose bounded type is exactly that
/// parameter's name. Of parameters with equal names the later one wins.
[[nodiscard]] ConstraintTable extract_trait_constraints_from_source(const WhereClause& where_clause,
                                                                    const TypeParams& params);

/// Gives every parameter without trait bounds the Display bound, in key order.
void ensure_where_clause_has_display_for_all_unconstrained_members(WhereClause& where_clause,
                                                                   const TypeParams& params);

/// Adds the Display bound to the first type predicate on `param`, or appends
/// a new predicate `param : :: core :: fmt :: Display`.
void ensure_display_in_where_clause_for_type(WhereClause& where_clause, Ident param);

/// `param :` with no bounds; `param` keeps its span, the `:` is at call-site.
[[nodiscard]] WherePredicate new_empty_where_type_predicate(Ident param);

/// Appends `:: core :: fmt :: Display` to the predicate's bounds, after a `+`
/// unless the list is empty or already ends with one.
void add_display_constraint_to_type_predicate(WherePredicate& predicate);

/// Appends the predicate, after a `,` unless the list is empty or already
/// ends with one.
void append_where_clause_type_predicate(WhereClause& where_clause, WherePredicate predicate);

/// A path of the names at the call-site span, `::` between them and, for an
/// absolute path, in front. The first colon of each `::` is at call-site, the
/// second at mixed-site. Throws Failure when `name_segments` is empty.
///   join_paths({"core", "fmt", "Display"}, PathStart::Absolute)  →  :: core :: fmt :: Display
[[nodiscard]] TokenStream join_paths(const std::vector<std::string_view>& name_segments,
                                     PathStart start);

}  // namespace tolvane
