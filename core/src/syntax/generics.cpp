// Generic parameters and the where clause of an item.
#include "grammar.hpp"

namespace tolvane::syntax {
namespace {

// lifetime-param: lifetime (':' lifetime-bounds)?
Result<Step<GenericParam>> parse_lifetime_param(Cursor c, GenericParam param) {
  auto lifetime = take_lifetime(c);
  // Not reached from parse_generic_param, which has already peeked a lifetime.
  if (!lifetime) return expected(c, "lifetime");
  param.kind = GenericParamKind::Lifetime;
  param.name = std::move(lifetime->value);
  c = lifetime->rest;
  auto colon = take_punct(c, ':');
  // A lone `'a` is complete here; colon stays unset and bounds empty.
  if (!colon) return Step<GenericParam>{std::move(param), c};
  param.colon = colon->value;
  auto bounds = parse_lifetime_bounds(colon->rest);
  if (!bounds.ok()) return bounds.take_error();
  param.bounds = std::move(bounds.value().value);
  return Step<GenericParam>{std::move(param), bounds.value().rest};
}

// const-param: 'const' identifier ':' type ('=' expression)?
Result<Step<GenericParam>> parse_const_param(Cursor c, GenericParam param) {
  auto const_token = take_keyword(c, "const");
  if (!const_token) return expected(c, "`const`");
  param.kind = GenericParamKind::Const;
  param.const_token = TokenStream{TokenTree{const_token->value}};
  auto ident = parse_ident(const_token->rest);
  if (!ident.ok()) return ident.take_error();
  // The name takes a copy of the identifier and must be built first, since the next line moves the
  // identifier away. Only the value is moved, so `rest` can still be used below.
  param.name = TokenStream{TokenTree{ident.value().value}};
  param.ident = std::move(ident.value().value);
  auto colon = take_punct(ident.value().rest, ':');
  if (!colon) return expected(ident.value().rest, "`:`");
  param.colon = colon->value;
  auto ty = parse_type(colon->rest);
  if (!ty.ok()) return ty.take_error();
  param.ty = std::move(ty.value().value);
  c = ty.value().rest;
  auto eq = take_punct(c, '=');
  if (!eq) return Step<GenericParam>{std::move(param), c};
  // parse_generics accepts only `,` or `>` after a parameter, so the default's expression is asked
  // to end there.
  auto value = parse_expr(eq->rest, ExprEnd::CommaOrAngle);
  if (!value.ok()) return value.take_error();
  param.default_value = std::move(value.value().value);
  return Step<GenericParam>{std::move(param), value.value().rest};
}

// type-param: identifier (':' bounds)? ('=' type)?
Result<Step<GenericParam>> parse_type_param(Cursor c, GenericParam param) {
  auto ident = parse_ident(c);
  if (!ident.ok()) return ident.take_error();
  param.kind = GenericParamKind::Type;
  param.name = TokenStream{TokenTree{ident.value().value}};
  param.ident = std::move(ident.value().value);
  // Both parts that follow are optional, and `c` tracks how far the input is used: in `T = u8` it
  // still stands right after `T` when the `=` is looked for.
  c = ident.value().rest;
  if (auto colon = take_punct(c, ':')) {
    param.colon = colon->value;
    auto bounds = parse_bounds(colon->rest);
    if (!bounds.ok()) return bounds.take_error();
    param.bounds = std::move(bounds.value().value);
    c = bounds.value().rest;
  }
  auto eq = take_punct(c, '=');
  if (!eq) return Step<GenericParam>{std::move(param), c};
  auto ty = parse_type(eq->rest);
  if (!ty.ok()) return ty.take_error();
  param.default_value = std::move(ty.value().value);
  return Step<GenericParam>{std::move(param), ty.value().rest};
}

// generic-param: outer-attrs (lifetime-param | const-param | type-param)
Result<Step<GenericParam>> parse_generic_param(Cursor c) {
  auto attrs = parse_attributes(c);
  if (!attrs.ok()) return attrs.take_error();
  GenericParam param;
  param.attrs = attribute_tokens(attrs.value().value);
  c = attrs.value().rest;
  // The type parameter is the fallback, so the others must be ruled out first: `const N: usize`
  // would otherwise fail in parse_ident, where `const` is a keyword.
  if (peek_lifetime(c)) return parse_lifetime_param(c, std::move(param));
  if (peek_keyword(c, "const")) return parse_const_param(c, std::move(param));
  return parse_type_param(c, std::move(param));
}

// for-lifetimes: ('for' '<' ... '>')?
Result<Step<TokenStream>> parse_for_lifetimes(Cursor c) {
  TokenStream out;
  auto for_token = take_keyword(c, "for");
  // `for` is consumed only together with a `<`. Otherwise the result is empty and the cursor is
  // handed back unmoved, so the type parser sees the `for` itself.
  if (!for_token || !peek_punct(for_token->rest, '<')) return Step<TokenStream>{std::move(out), c};
  auto lt = take_punct(for_token->rest, '<');
  out.emplace_back(for_token->value);
  out.emplace_back(lt->value);
  c = lt->rest;
  // The step runs after the body and before the depth test, so the closing `>` is both copied and
  // passed. For `for<'a>` the depth stays 1 over `'` and `a`, drops to 0 at `>`, and the output is
  // all five tokens.
  for (std::size_t depth = 1; depth > 0; c = c.next()) {
    // Must come before tree() is dereferenced, which is null at the end of the scope.
    if (c.eof()) return expected(c, "`>`");
    // Trees are read as written, so angle brackets inside any group, a None group included, are
    // copied with it and not counted.
    const TokenTree& tree = *c.tree();
    if (const auto* p = std::get_if<Punct>(&tree)) {
      if (p->ch == '<') ++depth;
      if (p->ch == '>') --depth;
    }
    out.push_back(tree);
  }
  return Step<TokenStream>{std::move(out), c};
}

// lifetime-predicate: lifetime ':' lifetime-bounds
Result<Step<WherePredicate>> parse_lifetime_predicate(Cursor c) {
  WherePredicate pred;
  pred.is_lifetime = true;
  auto lifetime = take_lifetime(c);
  if (!lifetime) return expected(c, "lifetime");
  pred.tokens = std::move(lifetime->value);
  auto colon = take_punct(lifetime->rest, ':');
  if (!colon) return expected(lifetime->rest, "`:`");
  pred.colon = colon->value;
  pred.tokens.emplace_back(colon->value);
  auto bounds = parse_lifetime_bounds(colon->rest);
  if (!bounds.ok()) return bounds.take_error();
  pred.bounds = std::move(bounds.value().value);
  // The predicate is kept twice, in parts and as one stream. The stream is rebuilt from the bounds
  // with each `+` back in place, a trailing one too, so `'a: 'b + 'c` gives `'a`, `:`, `'b`, `+`,
  // `'c`. The comma is not part of it; parse_where_clause stores that beside the predicate.
  for (const auto& [bound, plus] : pred.bounds) {
    pred.tokens.insert(pred.tokens.end(), bound.tokens.begin(), bound.tokens.end());
    if (plus) pred.tokens.emplace_back(*plus);
  }
  return Step<WherePredicate>{std::move(pred), bounds.value().rest};
}

// type-predicate: for-lifetimes type ':' bounds
Result<Step<WherePredicate>> parse_type_predicate(Cursor c) {
  WherePredicate pred;
  auto lifetimes = parse_for_lifetimes(c);
  if (!lifetimes.ok()) return lifetimes.take_error();
  // Stays empty when the predicate has no `for<...>`; the type is then read from the same place.
  pred.for_lifetimes = std::move(lifetimes.value().value);
  auto ty = parse_type(lifetimes.value().rest);
  if (!ty.ok()) return ty.take_error();
  pred.bounded_ty = std::move(ty.value().value);
  // A None group is a fragment of any type, so never a bare identifier.
  if (pred.bounded_ty.size() == 1)
    if (const auto* ident = std::get_if<Ident>(&pred.bounded_ty.front())) pred.bare_ident = *ident;
  auto colon = take_punct(ty.value().rest, ':');
  if (!colon) return expected(ty.value().rest, "`:`");
  pred.colon = colon->value;
  auto bounds = parse_bounds(colon->rest);
  if (!bounds.ok()) return bounds.take_error();
  pred.bounds = std::move(bounds.value().value);
  return Step<WherePredicate>{std::move(pred), bounds.value().rest};
}

// where-predicate: lifetime-predicate | type-predicate
Result<Step<WherePredicate>> parse_where_predicate(Cursor c) {
  // A leading quote decides it. `for<'a> F: X` starts with `for`, so it goes to the type
  // predicate.
  if (peek_lifetime(c)) return parse_lifetime_predicate(c);
  return parse_type_predicate(c);
}

// The body that follows a where clause: `{...}`, or `;` after a unit or
// tuple struct.
bool at_where_end(const Cursor& c) {
  // The end of the input also stops the clause, without an error from here.
  return c.eof() || peek_punct(c, ';') || peek_group(c, Delimiter::Brace);
}

}  // namespace

// generics: ('<' (generic-param (',' generic-param)* ','?)? '>')?
Result<Step<Generics>> parse_generics(Cursor c) {
  Generics generics;
  auto lt = take_punct(c, '<');
  // No `<` means no generics, not an error: lt and gt stay unset and the cursor does not move.
  if (!lt) return Step<Generics>{std::move(generics), c};
  generics.lt = lt->value;
  c = lt->rest;
  while (true) {
    // Testing for `>` before each parameter is what admits both `<>` and a trailing comma as in
    // `<T,>`. A comma with no parameter before it, `<,>`, still fails, because a parameter is then
    // demanded.
    if (auto gt = take_punct(c, '>')) {
      generics.gt = gt->value;
      return Step<Generics>{std::move(generics), gt->rest};
    }
    auto param = parse_generic_param(c);
    if (!param.ok()) return param.take_error();
    c = param.value().rest;
    auto comma = take_punct(c, ',');
    // Each parameter keeps the comma written after it: `<A, B>` stores `A` with one and `B`
    // without, so a trailing comma stays visible to later code.
    generics.params.emplace_back(std::move(param.value().value), punct_of(comma));
    if (comma) {
      c = comma->rest;
    } else if (!peek_punct(c, '>')) {
      // A `>` is only peeked at in the condition; the top of the loop takes it. Anything else is
      // refused here, where the message can name both choices.
      return expected(c, "`,` or `>`");
    }
  }
}

// where-clause: 'where' (where-predicate (',' where-predicate)* ','?)?
Result<Step<std::optional<WhereClause>>> parse_where_clause(Cursor c) {
  auto where = take_keyword(c, "where");
  // No where clause is nullopt, which differs from a `where` with nothing after it: that gives a
  // clause with an empty predicate list.
  if (!where) return Step<std::optional<WhereClause>>{std::nullopt, c};
  WhereClause clause{where->value, {}};
  c = where->rest;
  // Checked before each predicate, so the clause may be empty or end in a comma.
  while (!at_where_end(c)) {
    auto pred = parse_where_predicate(c);
    if (!pred.ok()) return pred.take_error();
    c = pred.value().rest;
    auto comma = take_punct(c, ',');
    clause.predicates.emplace_back(std::move(pred.value().value), punct_of(comma));
    if (comma) {
      c = comma->rest;
    } else if (!at_where_end(c)) {
      // Without a comma the clause has to be over, so `where A: B` followed by neither a comma nor
      // a body is reported at the next token.
      return expected(c, "`,`");
    }
  }
  return Step<std::optional<WhereClause>>{std::move(clause), c};
}

}  // namespace tolvane::syntax
