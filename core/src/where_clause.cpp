// Display bounds for type parameters: the constraint table and the edits that
// give unbounded parameters their bound.
#include "where_clause.hpp"

namespace tolvane {
namespace {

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
  w.copy(p, pred.bounds);
  if (!display) return;
  // The last tree is a `+` only when it is one (`ch` is 0 but in punctuation).
  const Piece& b = pred.bounds;
  if (b.count > 0 && p.tape[p.index(b, b.count - 1)].ch != '+')
    w.punct('+', Spacing::Alone, Span::call_site());
  join_paths(w, display_path, 3, PathStart::Absolute);
}

}  // namespace

bool own_where_clause(const Generics& generics, WhereClause& out) {
  out.where_token = generics.where_token;
  out.predicates = generics.predicates;
  for (u32 i = 0; i < out.predicates.count; ++i)
    if (!out.add_display.push(0)) return false;
  return true;
}

// The constraint table and the edits in one walk of one sorted list: the
// type parameters' names in declaration order, then the names of the
// predicates on a bare identifier in clause order, sorted by name with equal
// names kept in that order. A run of one name is then an entry of the table:
// its parameters (the last declared wins, with its declared trait bounds),
// then its predicates (each adding its trait bounds, the first taking the
// Display bound if none are known). Read before any edit, so a bound added
// here never counts as the programmer's own; sorted once, so that many
// unbounded parameters are not quadratic.
bool generate_where_clause(const Parser& p, const Generics& generics, WhereClause& out) {
  if (!own_where_clause(generics, out)) return false;
  // Entry k: parameter k below `params`, predicate k - params from there.
  const u32 params = generics.params.count;
  Buf<Text> names;
  Buf<u32> order;
  for (u32 k = 0; k < params + out.predicates.count; ++k) {
    // A lifetime predicate has no bare identifier; a lifetime or const
    // parameter is no type parameter.
    u32 ident = k >= params ? p.predicates[out.predicates.first + k - params].bare_ident : none;
    if (k < params && p.params[generics.params.first + k].kind == GenericParamKind::Type)
      ident = p.params[generics.params.first + k].ident;
    Text name;
    if (ident != none) name = p.tape.text(ident);
    if (!names.push(name) || (ident != none && !order.push(k))) return false;
  }
  if (!sort_by_text(order, names)) return false;
  for (u32 run = 0; run < order.size();) {
    u32 param = none;
    u32 pred = none;
    bool trait_bound = false;
    u32 k = run;
    for (; k < order.size() && names[order[k]] == names[order[run]]; ++k) {
      const u32 entry = order[k];
      if (entry < params) {
        param = generics.params.first + entry;
        trait_bound = p.params[param].trait_bound;
      } else {
        if (pred == none) pred = entry - params;
        const WherePredicate& on_name = p.predicates[out.predicates.first + entry - params];
        trait_bound = trait_bound || on_name.trait_bound;
      }
    }
    run = k;
    // A name that no parameter has (`Self`, a type) is no entry.
    if (param == none || trait_bound) continue;
    if (pred != none)
      out.add_display[pred] = 1;
    else if (!out.new_params.push(p.params[param].ident))
      return false;
  }
  return true;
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
