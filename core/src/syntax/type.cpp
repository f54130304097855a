// Types, bounds and expressions, which the item model keeps as the tokens
// they were written with: each is read as far as the next token that ends it
// at the top level, counting `<` and `>` where they nest.
#include <string>

#include "grammar.hpp"
#include "messages.hpp"

namespace tolvane::syntax {
namespace {

// Appends the tree at `c` and the one after it (the two characters of `->`
// or `::`); returns the cursor past both.
Cursor take_pair(TokenStream& out, const Cursor& c) {
  const Cursor second = c.next();
  out.push_back(*c.tree());
  out.push_back(*second.tree());
  return second.next();
}

// Whether a run of type tokens ends at a bound's `+` too.
enum class RunEnd : std::uint8_t { Type, Bound };

bool ends_run(char ch, RunEnd end) {
  return ch == ',' || ch == ';' || ch == '=' || ch == ':' || (end == RunEnd::Bound && ch == '+');
}

// What follows a run is not part of it, and the run is copied to other
// places (an impl header, a where clause): a joint punctuation at its end
// would glue to whatever stands after it there (`Into<u8>=` copied before
// `>` would read `>>`), so it is alone.
Step<TokenStream> end_run(TokenStream out, Cursor rest) {
  if (!out.empty())
    if (auto* p = std::get_if<Punct>(&out.back())) p->spacing = Spacing::Alone;
  return Step<TokenStream>{std::move(out), rest};
}

// angled-run: tokens up to the next top-level `,`, `;`, `=`, `:` (not of
// `::`), `>` (not of `->`), brace group, or in a bound `+`; `<`...`>` nest.
Result<Step<TokenStream>> parse_angled_run(Cursor c, RunEnd end) {
  TokenStream out;
  std::size_t depth = 0;
  while (!c.eof()) {
    const TokenTree& tree = *c.tree();
    if (const auto* p = std::get_if<Punct>(&tree)) {
      if (peek_joint(c, '-', '>') || peek_path_sep(c)) {
        c = take_pair(out, c);
        continue;
      }
      if (p->ch == '<') {
        ++depth;
      } else if (p->ch == '>') {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && ends_run(p->ch, end)) {
        break;
      }
    } else if (const auto* g = std::get_if<Group>(&tree);
               g && g->delimiter == Delimiter::Brace && depth == 0) {
      break;
    }
    out.push_back(tree);
    c = c.next();
  }
  if (depth > 0) return expected(c, "`>`");
  return end_run(std::move(out), c);
}

bool starts_with_lifetime(const TokenStream& tokens) {
  const TokenStream* stream = &tokens;
  while (!stream->empty()) {
    const TokenTree& first = stream->front();
    if (const auto* g = std::get_if<Group>(&first); g && g->delimiter == Delimiter::None) {
      stream = &g->stream;
      continue;
    }
    const auto* p = std::get_if<Punct>(&first);
    return p && p->ch == '\'';
  }
  return false;
}

}  // namespace

// type: angled-run
Result<Step<TokenStream>> parse_type(Cursor c) {
  auto run = parse_angled_run(c, RunEnd::Type);
  if (run.ok() && run.value().value.empty()) return expected(c, "type");
  return run;
}

// expression: tokens up to the next top-level `,` (or, in a parameter
// default, `>`). Angles nest only where a path takes generic arguments, after
// `::` (a turbofish) and at the start (`<T as Trait>::X`); elsewhere `<` and
// `>` compare and shift.
Result<Step<TokenStream>> parse_expr(Cursor c, ExprEnd end) {
  TokenStream out;
  std::size_t depth = 0;
  bool after_path_sep = false;
  while (!c.eof()) {
    const TokenTree& tree = *c.tree();
    const bool opens_path = after_path_sep || out.empty();
    after_path_sep = false;
    if (const auto* p = std::get_if<Punct>(&tree)) {
      if (peek_joint(c, '-', '>') || peek_path_sep(c)) {
        after_path_sep = p->ch == ':';
        c = take_pair(out, c);
        continue;
      }
      if (p->ch == '<' && (depth > 0 || opens_path)) {
        ++depth;
      } else if (p->ch == '>' && depth > 0) {
        --depth;
      } else if (depth == 0 && (p->ch == ',' || (p->ch == '>' && end == ExprEnd::CommaOrAngle))) {
        break;
      }
    }
    out.push_back(tree);
    c = c.next();
  }
  if (depth > 0) return expected(c, "`>`");
  if (out.empty()) return expected(c, "expression");
  return end_run(std::move(out), c);
}

// bounds: (bound ('+' bound)* '+'?)?
// bound: angled-run ending at `+` too
Result<Step<Punctuated<Bound>>> parse_bounds(Cursor c) {
  Punctuated<Bound> bounds;
  while (true) {
    auto run = parse_angled_run(c, RunEnd::Bound);
    if (!run.ok()) return run.take_error();
    TokenStream& tokens = run.value().value;
    if (tokens.empty()) {
      if (peek_punct(c, '+')) return expected(c, "bound");
      break;
    }
    c = run.value().rest;
    const bool is_trait = !starts_with_lifetime(tokens);
    auto plus = take_punct(c, '+');
    bounds.emplace_back(Bound{is_trait, std::move(tokens)}, punct_of(plus));
    if (!plus) break;
    c = plus->rest;
  }
  return Step<Punctuated<Bound>>{std::move(bounds), c};
}

// lifetime-bounds: (lifetime ('+' lifetime)* '+'?)?
Result<Step<Punctuated<Bound>>> parse_lifetime_bounds(Cursor c) {
  auto bounds = parse_bounds(c);
  if (!bounds.ok()) return bounds;
  for (const auto& [bound, plus] : bounds.value().value) {
    if (bound.is_trait) {
      const Span s = span_of(bound.tokens.front());
      return Error{std::string(messages::expected) + "lifetime", s, s};
    }
  }
  return bounds;
}

}  // namespace tolvane::syntax
