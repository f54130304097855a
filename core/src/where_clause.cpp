// Display bounds for type parameters: the constraint table and the edits that
// give unbounded parameters their bound, on a copy of the item's where clause.
#include "tolvane/where_clause.hpp"

#include <unordered_map>
#include <utility>

#include "tolvane/error.hpp"

namespace tolvane {
namespace {

// A predicate is on a parameter only when its bounded type is exactly the
// parameter's name: `Vec<T>`, `T::Item` and `&'a T` constrain other types.
bool is_predicate_on(const WherePredicate& predicate, const std::string& name) {
  return !predicate.is_lifetime && predicate.bare_ident && predicate.bare_ident->text == name;
}

void append_trait_bounds(std::vector<Bound>& out, const Punctuated<Bound>& bounds) {
  for (const auto& entry : bounds)
    if (entry.first.is_trait) out.push_back(entry.first);
}

// `::` as join_paths makes it: the second colon at mixed-site.
void append_path_separator(TokenStream& out) {
  out.emplace_back(Punct{':', Spacing::Joint, Span::call_site()});
  out.emplace_back(Punct{':', Spacing::Alone, Span::mixed_site()});
}

}  // namespace

WhereClause generate_where_clause(const Generics& generics,
                                  const std::optional<WhereClause>& where_clause) {
  WhereClause out = where_clause ? *where_clause : new_empty_where_clause();
  ensure_where_clause_has_display_for_all_unconstrained_members(out, type_params_of(generics));
  return out;
}

TypeParams type_params_of(const Generics& generics) {
  TypeParams params;
  for (const auto& entry : generics.params)
    if (entry.first.kind == GenericParamKind::Type) params.push_back(&entry.first);
  return params;
}

WhereClause new_empty_where_clause() {
  return WhereClause{Ident::make("where", Span::call_site()), {}};
}

ConstraintTable extract_trait_constraints_from_source(const WhereClause& where_clause,
                                                      const TypeParams& params) {
  ConstraintTable table;
  for (const GenericParam* param : params) {
    const Ident& ident = param->ident.value();
    ParamConstraints entry{ident, {}};
    append_trait_bounds(entry.trait_bounds, param->bounds);
    // A later parameter of the same name replaces the earlier entry whole.
    table.insert_or_assign(ident.text, std::move(entry));
  }
  for (const auto& entry : where_clause.predicates) {
    const WherePredicate& predicate = entry.first;
    if (predicate.is_lifetime || !predicate.bare_ident) continue;
    const auto found = table.find(predicate.bare_ident->text);
    if (found != table.end()) append_trait_bounds(found->second.trait_bounds, predicate.bounds);
  }
  return table;
}

void ensure_where_clause_has_display_for_all_unconstrained_members(WhereClause& where_clause,
                                                                   const TypeParams& params) {
  // The table is read from the clause before any edit, so a bound added here
  // never counts as the programmer's own.
  const ConstraintTable table = extract_trait_constraints_from_source(where_clause, params);
  // The first predicate on each name, found once: searching the clause for
  // every parameter made many unbounded parameters quadratic. A predicate
  // appended below is on a name already handled, so the index stays exact.
  std::unordered_map<std::string, std::size_t> first_predicate;
  for (std::size_t i = 0; i < where_clause.predicates.size(); ++i) {
    const WherePredicate& predicate = where_clause.predicates[i].first;
    if (!predicate.is_lifetime && predicate.bare_ident)
      first_predicate.try_emplace(predicate.bare_ident->text, i);
  }
  for (const auto& [name, constraints] : table) {
    if (!constraints.trait_bounds.empty()) continue;
    const auto found = first_predicate.find(name);
    if (found != first_predicate.end()) {
      add_display_constraint_to_type_predicate(where_clause.predicates[found->second].first);
    } else {
      WherePredicate predicate = new_empty_where_type_predicate(constraints.ident);
      add_display_constraint_to_type_predicate(predicate);
      append_where_clause_type_predicate(where_clause, std::move(predicate));
    }
  }
}

void ensure_display_in_where_clause_for_type(WhereClause& where_clause, Ident param) {
  for (auto& entry : where_clause.predicates) {
    if (is_predicate_on(entry.first, param.text)) {
      add_display_constraint_to_type_predicate(entry.first);
      return;
    }
  }
  WherePredicate predicate = new_empty_where_type_predicate(std::move(param));
  add_display_constraint_to_type_predicate(predicate);
  append_where_clause_type_predicate(where_clause, std::move(predicate));
}

WherePredicate new_empty_where_type_predicate(Ident param) {
  WherePredicate predicate;
  predicate.is_lifetime = false;
  predicate.bounded_ty.emplace_back(param);
  predicate.bare_ident = std::move(param);
  predicate.colon = Punct{':', Spacing::Alone, Span::call_site()};
  return predicate;
}

void add_display_constraint_to_type_predicate(WherePredicate& predicate) {
  // A colon copied from `A:,` is joint with the comma after it; before the
  // path's `::` it would glue into `:::`, which the compiler cannot parse.
  if (predicate.bounds.empty()) predicate.colon.spacing = Spacing::Alone;
  if (!predicate.bounds.empty() && !predicate.bounds.back().second)
    predicate.bounds.back().second = Punct{'+', Spacing::Alone, Span::call_site()};
  Bound display{true, join_paths({"core", "fmt", "Display"}, PathStart::Absolute)};
  predicate.bounds.emplace_back(std::move(display), std::nullopt);
}

void append_where_clause_type_predicate(WhereClause& where_clause, WherePredicate predicate) {
  if (!where_clause.predicates.empty() && !where_clause.predicates.back().second)
    where_clause.predicates.back().second = Punct{',', Spacing::Alone, Span::call_site()};
  where_clause.predicates.emplace_back(std::move(predicate), std::nullopt);
}

TokenStream join_paths(const std::vector<std::string_view>& name_segments, PathStart start) {
  if (name_segments.empty()) throw Failure(std::string(empty_path_message));
  TokenStream path;
  if (start == PathStart::Absolute) append_path_separator(path);
  for (std::size_t i = 0; i < name_segments.size(); ++i) {
    if (i > 0) append_path_separator(path);
    path.emplace_back(Ident::make(name_segments[i], Span::call_site()));
  }
  return path;
}

}  // namespace tolvane
