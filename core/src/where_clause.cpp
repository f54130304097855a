// Display bounds for type parameters: the constraint table and the edits that
// give unbounded parameters their bound.
#include "where_clause.hpp"

namespace tolvane {
namespace {

u32 count_trait_bounds(const Parser& p, Slice bounds) {
  u32 n = 0;
  for (u32 i = 0; i < bounds.count; ++i) n += p.bounds[bounds.first + i].is_trait ? 1u : 0u;
  return n;
}

// The entry for `name` in a table ordered by name, or `none`.
u32 find(const ConstraintTable& table, Text name) {
  u32 lo = 0;
  u32 hi = table.size();
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const int c = compare(table[mid].name, name);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return none;
}

constexpr Text display_path[] = {"core", "fmt", "Display"};

// A predicate as written, and with `display` the Display bound after its own
// bounds (never on a lifetime predicate's): after a `+` unless the
// list is empty or already ends with one. A colon copied from `A:,` is joint
// with the comma after it; before the path's `::` it would glue into `:::`,
// which the compiler cannot parse, so with no bounds it is alone.
void append_predicate(Writer& w, const Parser& p, const WherePredicate& pred, bool display) {
  w.copy(p, pred.for_lifetimes);
  w.copy(p, pred.bounded_ty);
  w.copy(display && pred.bounds.count == 0 ? TreeRef::alone(pred.colon) : TreeRef(pred.colon));
  copy_bounds(w, p, pred.bounds);
  if (!display) return;
  if (pred.bounds.count > 0 && p.bounds[pred.bounds.first + pred.bounds.count - 1].plus == none)
    w.punct('+', Spacing::Alone, Span::call_site());
  join_paths(w, display_path, 3, PathStart::Absolute);
}

}  // namespace

bool type_params_of(const Parser& p, const Generics& generics, Buf<u32>& out) {
  for (u32 i = 0; i < generics.params.count; ++i)
    if (p.params[generics.params.first + i].kind == GenericParamKind::Type &&
        !out.push(generics.params.first + i))
      return false;
  return true;
}

bool extract_trait_constraints_from_source(const Parser& p, const WhereClause& where_clause,
                                           const Buf<u32>& params, ConstraintTable& table) {
  Buf<Text> names;
  Buf<u32> order;
  for (u32 k = 0; k < params.size(); ++k)
    if (!names.push(p.tape.text(p.params[params[k]].ident)) || !order.push(k)) return false;
  if (!sort_by_text(order, names)) return false;
  // Of equal names, the last declared replaces the earlier entries whole.
  for (u32 k = 0; k < order.size(); ++k) {
    const GenericParam& param = p.params[params[order[k]]];
    const ParamConstraints entry{names[order[k]], param.ident, count_trait_bounds(p, param.bounds)};
    if (!table.empty() && table.back().name == entry.name)
      table.back() = entry;
    else if (!table.push(entry))
      return false;
  }
  for (u32 i = 0; i < where_clause.predicates.count; ++i) {
    const WherePredicate& pred = p.predicates[where_clause.predicates.first + i];
    if (pred.is_lifetime || pred.bare_ident == none) continue;
    const u32 found = find(table, p.tape.text(pred.bare_ident));
    if (found != none) table[found].trait_bounds += count_trait_bounds(p, pred.bounds);
  }
  return true;
}

bool ensure_where_clause_has_display_for_all_unconstrained_members(const Parser& p,
                                                                   WhereClause& where_clause,
                                                                   const Buf<u32>& params) {
  // The table is read from the clause before any edit, so a bound added here
  // never counts as the programmer's own.
  ConstraintTable table;
  if (!extract_trait_constraints_from_source(p, where_clause, params, table)) return false;
  // The first predicate on each name, found once: a search of the clause for
  // every parameter would make many unbounded parameters quadratic.
  Buf<Text> names;
  Buf<u32> order;
  for (u32 i = 0; i < where_clause.predicates.count; ++i) {
    const WherePredicate& pred = p.predicates[where_clause.predicates.first + i];
    const bool on_name = !pred.is_lifetime && pred.bare_ident != none;
    if (!names.push(on_name ? p.tape.text(pred.bare_ident) : Text()) ||
        (on_name && !order.push(i)))
      return false;
  }
  if (!sort_by_text(order, names)) return false;
  u32 next = 0;  // both lists are in name order: walk them together
  for (u32 k = 0; k < table.size(); ++k) {
    const ParamConstraints& entry = table[k];
    while (next < order.size() && compare(names[order[next]], entry.name) < 0) ++next;
    if (entry.trait_bounds != 0) continue;
    if (next < order.size() && names[order[next]] == entry.name)
      where_clause.add_display[order[next]] = 1;
    else if (!where_clause.new_params.push(entry.ident))
      return false;
  }
  return true;
}

bool own_where_clause(const Generics& generics, WhereClause& out) {
  out.where_token = generics.where_token;
  out.predicates = generics.predicates;
  for (u32 i = 0; i < out.predicates.count; ++i)
    if (!out.add_display.push(0)) return false;
  return true;
}

bool generate_where_clause(const Parser& p, const Generics& generics, WhereClause& out) {
  Buf<u32> params;
  return own_where_clause(generics, out) && type_params_of(p, generics, params) &&
         ensure_where_clause_has_display_for_all_unconstrained_members(p, out, params);
}

void append_where_clause(Writer& w, const Parser& p, const WhereClause& clause, u32 more) {
  const u32 own = clause.predicates.count;
  const u32 added = clause.new_params.size();
  if (own + added + more == 0) return;
  if (clause.where_token != none)
    w.copy(clause.where_token);
  else
    w.text("where");
  for (u32 i = 0; i < own; ++i) {
    const WherePredicate& pred = p.predicates[clause.predicates.first + i];
    append_predicate(w, p, pred, clause.add_display[i] != 0);
    // A new predicate after the last one needs a comma before it.
    if (pred.comma != none)
      w.copy(pred.comma);
    else if (i + 1 == own && added + more > 0)
      w.punct(',', Spacing::Alone, Span::call_site());
  }
  for (u32 k = 0; k < added; ++k) {
    w.copy(clause.new_params[k]);
    w.punct(':', Spacing::Alone, Span::call_site());
    join_paths(w, display_path, 3, PathStart::Absolute);
    if (k + 1 < added || more > 0) w.punct(',', Spacing::Alone, Span::call_site());
  }
}

void join_paths(Writer& w, const Text* names, u32 count, PathStart start) {
  if (count == 0) return w.fail(empty_path_message);
  for (u32 i = 0; i < count; ++i) {
    if (i > 0 || start == PathStart::Absolute) {
      w.punct(':', Spacing::Joint, Span::call_site());
      w.punct(':', Spacing::Alone, Span::mixed_site());
    }
    w.ident(names[i], Span::call_site());
  }
}

}  // namespace tolvane
