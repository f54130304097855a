// The item parser: a cursor over the tape, the few navigation functions that
// look at tokens, and the grammar of structs, enums and unions, their
// attributes, visibility, generics, where clauses, fields and variants.
//
// Each parse function takes the parser and a cursor, moves the cursor past
// what it read and returns true, or sets the parser's error and returns
// false; backtracking is keeping a copy of the old cursor.
#include "syntax.hpp"

#include "invariant.hpp"

namespace tolvane {
namespace {

// Keywords of every edition, strict and reserved, and `_`: none of them names
// an item, a field, a variant or a parameter. Those that only later editions
// reserve (`async`, `await`, `dyn`, `try`) are left out: a derive can only
// receive them unraw from a 2015 crate, where they are ordinary names.
constexpr Text keywords[] = {
    "_",       "abstract", "as",       "become", "box",    "break",  "const",  "continue",
    "crate",   "do",       "else",     "enum",   "extern", "false",  "final",  "fn",
    "for",     "if",       "impl",     "in",     "let",    "loop",   "macro",  "match",
    "mod",     "move",     "mut",      "override", "priv", "pub",    "ref",    "return",
    "self",    "Self",     "static",   "struct", "super",  "trait",  "true",   "type",
    "typeof",  "unsafe",   "unsized",  "use",    "virtual", "where", "while",  "yield"};

bool is_keyword(Text text) {
  // Lengths first: most keywords are not the length of the name.
  for (Text k : keywords)
    if (k.size == text.size && k == text) return true;
  return false;
}

// A position on the tape, bounded by the End entry of one group (its scope).
// None-delimited groups are transparent to the navigation functions below
// and opaque to tree()/next(), which see them as one tree; an empty one (an
// empty `vis` fragment) is not seen at all.
struct Cursor {
  const Tape* tape;
  // The tape's entries, read at every step: indexed directly, since the
  // parser may be compiled unoptimised, where each accessor is a call.
  const Token* tokens;
  u32 pos;
  u32 scope;      // the End entry of the group the cursor walks
  Span end_span;  // what the end of the scope reads as

  Cursor(const Tape* t, u32 p, u32 s, Span e)
      : tape(t), tokens(t->tokens.data()), pos(p), scope(s), end_span(e) {
    settle();
  }

  // Inside the scope, the only End entries a cursor meets are those of None
  // groups it looked through; leaving them is stepping over their end.
  void settle() {
    while (pos != scope) {
      const Token& here = tokens[pos];
      if (here.kind == Kind::End) {
        ++pos;
      } else if (here.kind == Kind::Group && here.delimiter == Delimiter::None &&
                 here.end == pos + 1) {
        pos = here.end + 1;
      } else {
        break;
      }
    }
  }

  // The tree here as written, a None group being one tree; `none` at the end.
  [[nodiscard]] u32 tree() const { return pos == scope ? none : pos; }
  [[nodiscard]] const Token* token() const { return pos == scope ? nullptr : tokens + pos; }
  // The token of tree(); only when there is one.
  [[nodiscard]] const Token& current() const {
    TOLVANE_ASSERT(pos != scope);
    return tokens[pos];
  }
  [[nodiscard]] bool at_none_group() const {
    return pos != scope && tokens[pos].kind == Kind::Group &&
           tokens[pos].delimiter == Delimiter::None;
  }
  // Past tree(); only when there is one.
  [[nodiscard]] Cursor next() const {
    TOLVANE_ASSERT(pos != scope);
    const Token& t = tokens[pos];
    return Cursor(tape, t.kind == Kind::Group ? t.end + 1 : pos + 1, scope, end_span);
  }
  // Inside every None group that starts here.
  [[nodiscard]] Cursor look_through() const {
    Cursor c = *this;
    while (c.at_none_group()) c = Cursor(tape, c.pos + 1, scope, end_span);
    return c;
  }
  // The contents of the group here.
  [[nodiscard]] Cursor enter() const {
    TOLVANE_ASSERT(pos != scope && tokens[pos].kind == Kind::Group);
    const Token& t = tokens[pos];
    return Cursor(tape, pos + 1, t.end, t.span);
  }
  [[nodiscard]] bool eof() const { return look_through().pos == scope; }
  // The span of the token here (None groups looked through), or the end's.
  [[nodiscard]] Span span() const {
    const Cursor c = look_through();
    const Token* t = c.token();
    return t != nullptr ? t->span : end_span;
  }
};

// ---- errors

// Appends to one of the parser's arrays; false, with the out-of-memory
// failure, when there is no room.
template <class T, class V>
bool keep(Parser& p, Buf<T>& to, const V& value) {
  return to.push(value) || out_of_memory(p.problem);
}

// "expected WHAT" at the token here, or "unexpected end of input, expected
// WHAT" at the end of the scope.
bool expected(Parser& p, const Cursor& c, Text what) {
  const Span s = c.span();
  return set_error(p.problem, c.eof() ? end_of_input_prefix : expected_prefix, what, {s, s});
}

bool unexpected_token(Parser& p, const Cursor& c) {
  const Span s = c.span();
  return set_error(p.problem, unexpected_token_message, "", {s, s});
}

// ---- navigation: the only functions that look at tokens

const Token* peek(const Cursor& c) { return c.look_through().token(); }

bool peek_punct(const Cursor& c, char ch) {
  const Token* t = peek(c);
  return t != nullptr && t->kind == Kind::Punct && t->ch == ch;
}

bool peek_ident(const Cursor& c) {
  const Token* t = peek(c);
  return t != nullptr && t->kind == Kind::Ident;
}

bool peek_keyword(const Cursor& c, Text word) {
  const Token* t = peek(c);
  return t != nullptr && t->kind == Kind::Ident && c.tape->text(*t) == word;
}

bool peek_group(const Cursor& c, Delimiter delimiter) {
  const Token* t = peek(c);
  return t != nullptr && t->kind == Kind::Group && t->delimiter == delimiter;
}

// `'` followed by an identifier.
bool peek_lifetime(const Cursor& c) {
  const Cursor here = c.look_through();
  return peek_punct(here, '\'') && peek_ident(here.next());
}

// `first` joint with a `second` after it: one operator such as `->`.
bool peek_joint(const Cursor& c, char first, char second) {
  const Cursor here = c.look_through();
  return peek_punct(here, first) && here.current().spacing == Spacing::Joint &&
         peek_punct(here.next(), second);
}

bool peek_path_sep(const Cursor& c) { return peek_joint(c, ':', ':'); }

// The take_ functions return the looked-through token at `c` and move past
// it, or return `none` and leave `c` where it was: an error is reported at
// `c` itself.

// The looked-through token at `c`; `c` moves past it.
u32 take_here(Cursor& c) {
  const Cursor here = c.look_through();
  c = here.next();
  return here.pos;
}

u32 take_punct(Cursor& c, char ch) { return peek_punct(c, ch) ? take_here(c) : none; }

// Any identifier, keywords included.
u32 take_any_ident(Cursor& c) { return peek_ident(c) ? take_here(c) : none; }

u32 take_keyword(Cursor& c, Text word) {
  if (!peek_keyword(c, word)) return none;
  return take_any_ident(c);
}

u32 take_literal(Cursor& c) {
  const Token* t = peek(c);
  return t != nullptr && t->kind == Kind::Literal ? take_here(c) : none;
}

// A group with this delimiter (not None): its index; `inner` is its contents.
u32 take_group(Cursor& c, Delimiter delimiter, Cursor* inner) {
  if (delimiter == Delimiter::None || !peek_group(c, delimiter)) return none;
  if (inner != nullptr) *inner = c.look_through().enter();
  return take_here(c);
}

u32 take_delimited(Cursor& c, Cursor* inner) {
  constexpr Delimiter order[] = {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace};
  for (Delimiter d : order) {
    const u32 g = take_group(c, d, inner);
    if (g != none) return g;
  }
  return none;
}

// `::`, whose two tokens are dropped.
bool take_path_sep(Cursor& c) {
  if (!peek_path_sep(c)) return false;
  take_here(c);
  take_here(c);
  return true;
}

// The two tokens of a lifetime, pushed as refs; "expected lifetime" when
// there is none at `c`.
bool take_lifetime(Parser& p, Cursor& c) {
  if (!peek_lifetime(c)) return expected(p, c, "lifetime");
  return keep(p, p.refs, take_punct(c, '\'')) && keep(p, p.refs, take_any_ident(c));
}

// An identifier that is not a keyword: the name of an item, a field, a
// variant or a generic parameter.
bool parse_ident(Parser& p, Cursor& c, u32& ident) {
  ident = take_any_ident(c);
  if (ident == none) return expected(p, c, "identifier");
  const Text text = p.tape.text(ident);
  if (is_keyword(text)) {
    const Span s = p.tape[ident].span;
    set_error(p.problem, found_keyword_prefix, "`", {s, s});
    if (!p.problem.is_failure() && (!p.problem.message.add(text) || !p.problem.message.add('`')))
      return out_of_memory(p.problem);
    return false;
  }
  return true;
}

Piece piece_from(const Parser& p, u32 first) { return Piece{first, p.refs.size() - first}; }

// ---- attributes

// mod-path: '::'? identifier ('::' identifier)*
bool parse_mod_path(Parser& p, Cursor& c, bool& leading_colon, Piece& path) {
  leading_colon = take_path_sep(c);
  const u32 first = p.refs.size();
  do {
    const u32 ident = take_any_ident(c);
    if (ident == none) return expected(p, c, "identifier");
    if (!keep(p, p.refs, ident)) return false;
  } while (take_path_sep(c));
  path = piece_from(p, first);
  return true;
}

// meta: path (delimited-group | '=' expression)?
bool parse_meta(Parser& p, Cursor c, Attribute& attr) {
  if (!parse_mod_path(p, c, attr.leading_colon, attr.path)) return false;
  if (c.eof()) return true;
  Cursor after = c;
  const u32 group = take_delimited(after, nullptr);
  if (group != none) {
    if (!after.eof()) return unexpected_token(p, after);
    attr.kind = MetaKind::List;
    attr.args = group;
    return true;
  }
  Cursor rest = c;
  const u32 eq = take_punct(rest, '=');
  if (eq != none) {
    if (rest.eof()) return expected(p, rest, "expression");
    attr.kind = MetaKind::NameValue;
    attr.eq = eq;
    const u32 first = p.refs.size();
    for (; !rest.eof(); rest = rest.next())
      if (!keep(p, p.refs, rest.tree())) return false;
    attr.value = piece_from(p, first);
    return true;
  }
  return unexpected_token(p, c);
}

// outer-attrs: ('#' '!'? '[' meta ']')*
bool parse_attributes(Parser& p, Cursor& c, Slice& out) {
  out.first = p.attrs.size();
  while (true) {
    Cursor rest = c;
    const u32 pound = take_punct(rest, '#');
    if (pound == none) break;
    Attribute attr;
    const u32 bang = take_punct(rest, '!');
    if (bang != none) attr.style = AttrStyle::Inner;
    Cursor inner = rest;
    const u32 bracket = take_group(rest, Delimiter::Bracket, &inner);
    if (bracket == none) return expected(p, rest, "`[`");
    if (!parse_meta(p, inner, attr)) return false;
    const u32 first = p.refs.size();
    if (!keep(p, p.refs, pound) || (bang != none && !keep(p, p.refs, bang)) ||
        !keep(p, p.refs, bracket))
      return false;
    attr.tokens = piece_from(p, first);
    if (!keep(p, p.attrs, attr)) return false;
    c = rest;
  }
  out.count = p.attrs.size() - out.first;
  return true;
}

// The tokens of the attributes, as written, pushed as one piece.
bool attribute_tokens(Parser& p, Slice attrs, Piece& out) {
  const u32 first = p.refs.size();
  for (u32 i = 0; i < attrs.count; ++i) {
    const Piece tokens = p.attrs[attrs.first + i].tokens;
    for (u32 k = 0; k < tokens.count; ++k)
      if (!keep(p, p.refs, p.ref(tokens, k))) return false;
  }
  out = piece_from(p, first);
  return true;
}

// ---- visibility

// restriction: 'crate' | 'self' | 'super' | 'in' mod-path
// Anything else inside the parentheses is no restriction: in `pub (u8, u8)`
// they are a tuple field's type.
bool is_restriction(Parser& p, Cursor inner, bool& restricted) {
  if (take_keyword(inner, "in") != none) {
    bool leading = false;
    Piece path;
    const u32 mark = p.refs.size();
    if (!parse_mod_path(p, inner, leading, path)) return false;
    p.refs.shrink(mark);
    if (!inner.eof()) return unexpected_token(p, inner);
    restricted = true;
    return true;
  }
  constexpr Text words[] = {"crate", "self", "super"};
  for (Text word : words) {
    Cursor rest = inner;
    if (take_keyword(rest, word) != none) {
      restricted = rest.eof();
      return true;
    }
  }
  restricted = false;
  return true;
}

// visibility: 'pub' ('(' restriction ')')? | 'crate' (not followed by '::') | nothing
// `first` is its first token, or `none` when there is no visibility.
bool parse_visibility(Parser& p, Cursor& c, u32& first) {
  Cursor rest = c;
  first = take_keyword(rest, "pub");
  if (first != none) {
    Cursor after = rest;
    Cursor inner = rest;
    if (take_group(after, Delimiter::Parenthesis, &inner) == none) {
      c = rest;
      return true;
    }
    bool restricted = false;
    if (!is_restriction(p, inner, restricted)) return false;
    c = restricted ? after : rest;
    return true;
  }
  rest = c;
  first = take_keyword(rest, "crate");
  if (first != none && peek_path_sep(rest)) first = none;
  if (first != none) c = rest;
  return true;
}

// ---- types, bounds, expressions: runs of trees

// Whether a run of type tokens ends at a bound's `+` too.
enum class RunEnd : u8 { Type, Bound };

bool ends_run(char ch, RunEnd end) {
  return ch == ',' || ch == ';' || ch == '=' || ch == ':' || (end == RunEnd::Bound && ch == '+');
}

// Pushes the tree at `c` and the one after it (the two characters of `->`
// or `::`); moves past both.
bool take_pair(Parser& p, Cursor& c) {
  const Cursor second = c.next();
  if (!keep(p, p.refs, c.tree()) || !keep(p, p.refs, second.tree())) return false;
  c = second.next();
  return true;
}

// A run is copied to other places (an impl header, a where clause): its last
// punctuation is alone there.
Piece end_run(Parser& p, u32 first) {
  if (p.refs.size() > first) {
    TreeRef& last = p.refs.back();
    if (p.tape[last.index()].kind == Kind::Punct) last = TreeRef::alone(last.index());
  }
  return piece_from(p, first);
}

// angled-run: trees up to the next top-level `,`, `;`, `=`, `:` (not of
// `::`), `>` (not of `->`), brace group, or in a bound `+`; `<`...`>` nest.
bool parse_angled_run(Parser& p, Cursor& c, RunEnd end, Piece& out) {
  const u32 first = p.refs.size();
  u32 depth = 0;
  while (!c.eof()) {
    const Token& t = c.current();
    if (t.kind == Kind::Punct) {
      if (peek_joint(c, '-', '>') || peek_path_sep(c)) {
        if (!take_pair(p, c)) return false;
        continue;
      }
      if (t.ch == '<') {
        ++depth;
      } else if (t.ch == '>') {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && ends_run(t.ch, end)) {
        break;
      }
    } else if (t.kind == Kind::Group && t.delimiter == Delimiter::Brace && depth == 0) {
      break;
    }
    if (!keep(p, p.refs, c.tree())) return false;
    c = c.next();
  }
  if (depth > 0) return expected(p, c, "`>`");
  out = end_run(p, first);
  return true;
}

// type: angled-run
bool parse_type(Parser& p, Cursor& c, Piece& out) {
  const Cursor at = c;
  if (!parse_angled_run(p, c, RunEnd::Type, out)) return false;
  if (out.count == 0) return expected(p, at, "type");
  return true;
}

// Where an expression ends: at a top-level `,`, or (a const parameter's
// default, inside `<...>`) also at a top-level `>`.
enum class ExprEnd : u8 { Comma, CommaOrAngle };

// expression: trees up to the next top-level `,` (or, in a parameter
// default, `>`). Angles nest only where a path takes generic arguments, after
// `::` (a turbofish) and at the start (`<T as Trait>::X`); elsewhere `<` and
// `>` compare and shift.
bool parse_expr(Parser& p, Cursor& c, ExprEnd end, Piece& out) {
  const u32 first = p.refs.size();
  u32 depth = 0;
  bool after_path_sep = false;
  while (!c.eof()) {
    const Token& t = c.current();
    const bool opens_path = after_path_sep || p.refs.size() == first;
    after_path_sep = false;
    if (t.kind == Kind::Punct) {
      if (peek_joint(c, '-', '>') || peek_path_sep(c)) {
        after_path_sep = t.ch == ':';
        if (!take_pair(p, c)) return false;
        continue;
      }
      if (t.ch == '<' && (depth > 0 || opens_path)) {
        ++depth;
      } else if (t.ch == '>' && depth > 0) {
        --depth;
      } else if (depth == 0 && (t.ch == ',' || (t.ch == '>' && end == ExprEnd::CommaOrAngle))) {
        break;
      }
    }
    if (!keep(p, p.refs, c.tree())) return false;
    c = c.next();
  }
  if (depth > 0) return expected(p, c, "`>`");
  if (p.refs.size() == first) return expected(p, c, "expression");
  out = end_run(p, first);
  return true;
}

bool starts_with_lifetime(const Parser& p, const Piece& tokens) {
  if (tokens.count == 0) return false;
  u32 i = p.index(tokens, 0);
  while (true) {
    const Token& t = p.tape[i];
    if (t.kind == Kind::Group && t.delimiter == Delimiter::None) {
      if (t.end == i + 1) return false;
      ++i;
      continue;
    }
    return t.kind == Kind::Punct && t.ch == '\'';
  }
}

// bounds: (bound ('+' bound)* '+'?)?
// bound: angled-run ending at `+` too
bool parse_bounds(Parser& p, Cursor& c, Slice& out) {
  // Runs are pushed to refs while bounds are pushed to their own array, so
  // the slice stays contiguous.
  out.first = p.bounds.size();
  while (true) {
    Cursor at = c;
    Bound bound;
    if (!parse_angled_run(p, at, RunEnd::Bound, bound.tokens)) return false;
    if (bound.tokens.count == 0) {
      if (peek_punct(c, '+')) return expected(p, c, "bound");
      break;
    }
    c = at;
    bound.is_trait = !starts_with_lifetime(p, bound.tokens);
    bound.plus = take_punct(c, '+');
    if (!keep(p, p.bounds, bound)) return false;
    if (bound.plus == none) break;
  }
  out.count = p.bounds.size() - out.first;
  return true;
}

// lifetime-bounds: (lifetime ('+' lifetime)* '+'?)?
bool parse_lifetime_bounds(Parser& p, Cursor& c, Slice& out) {
  if (!parse_bounds(p, c, out)) return false;
  for (u32 i = 0; i < out.count; ++i) {
    const Bound& bound = p.bounds[out.first + i];
    if (bound.is_trait) {
      const Span s = p.tape[p.index(bound.tokens, 0)].span;
      return set_error(p.problem, expected_prefix, "lifetime", {s, s});
    }
  }
  return true;
}

// ---- generics

// lifetime-param: lifetime (':' lifetime-bounds)?
bool parse_lifetime_param(Parser& p, Cursor& c, GenericParam& param) {
  param.kind = GenericParamKind::Lifetime;
  const u32 first = p.refs.size();
  if (!take_lifetime(p, c)) return false;
  param.name = piece_from(p, first);
  param.colon = take_punct(c, ':');
  if (param.colon == none) return true;
  return parse_lifetime_bounds(p, c, param.bounds);
}

// const-param: 'const' identifier ':' type ('=' expression)?
bool parse_const_param(Parser& p, Cursor& c, GenericParam& param) {
  param.kind = GenericParamKind::Const;
  param.const_token = take_keyword(c, "const");
  if (param.const_token == none) return expected(p, c, "`const`");
  if (!parse_ident(p, c, param.ident)) return false;
  param.name = Piece{p.refs.size(), 1};
  if (!keep(p, p.refs, param.ident)) return false;
  param.colon = take_punct(c, ':');
  if (param.colon == none) return expected(p, c, "`:`");
  if (!parse_type(p, c, param.ty)) return false;
  if (take_punct(c, '=') == none) return true;
  Piece value;
  return parse_expr(p, c, ExprEnd::CommaOrAngle, value);
}

// type-param: identifier (':' bounds)? ('=' type)?
bool parse_type_param(Parser& p, Cursor& c, GenericParam& param) {
  param.kind = GenericParamKind::Type;
  if (!parse_ident(p, c, param.ident)) return false;
  param.name = Piece{p.refs.size(), 1};
  if (!keep(p, p.refs, param.ident)) return false;
  param.colon = take_punct(c, ':');
  if (param.colon != none && !parse_bounds(p, c, param.bounds)) return false;
  if (take_punct(c, '=') == none) return true;
  Piece ty;
  return parse_type(p, c, ty);
}

// generic-param: outer-attrs (lifetime-param | const-param | type-param)
bool parse_generic_param(Parser& p, Cursor& c, GenericParam& param) {
  Slice attrs;
  if (!parse_attributes(p, c, attrs)) return false;
  if (!attribute_tokens(p, attrs, param.attrs)) return false;
  if (peek_lifetime(c)) return parse_lifetime_param(p, c, param);
  if (peek_keyword(c, "const")) return parse_const_param(p, c, param);
  return parse_type_param(p, c, param);
}

// generics: ('<' (generic-param (',' generic-param)* ','?)? '>')?
bool parse_generics(Parser& p, Cursor& c, Generics& generics) {
  generics.lt = take_punct(c, '<');
  if (generics.lt == none) return true;
  generics.params.first = p.params.size();
  while (true) {
    generics.gt = take_punct(c, '>');
    if (generics.gt != none) break;
    GenericParam param;
    if (!parse_generic_param(p, c, param)) return false;
    param.comma = take_punct(c, ',');
    if (!keep(p, p.params, param)) return false;
    if (param.comma == none && !peek_punct(c, '>')) return expected(p, c, "`,` or `>`");
  }
  generics.params.count = p.params.size() - generics.params.first;
  return true;
}

// for-lifetimes: ('for' '<' ... '>')?
bool parse_for_lifetimes(Parser& p, Cursor& c, Piece& out) {
  const u32 first = p.refs.size();
  out = Piece{first, 0};
  Cursor rest = c;
  const u32 for_token = take_keyword(rest, "for");
  if (for_token == none || !peek_punct(rest, '<')) return true;
  if (!keep(p, p.refs, for_token) || !keep(p, p.refs, take_punct(rest, '<'))) return false;
  c = rest;
  for (u32 depth = 1; depth > 0; c = c.next()) {
    if (c.eof()) return expected(p, c, "`>`");
    const Token& t = c.current();
    if (t.kind == Kind::Punct) {
      if (t.ch == '<') ++depth;
      if (t.ch == '>') --depth;
    }
    if (!keep(p, p.refs, c.tree())) return false;
  }
  out = piece_from(p, first);
  return true;
}

// lifetime-predicate: lifetime ':' lifetime-bounds
bool parse_lifetime_predicate(Parser& p, Cursor& c, WherePredicate& pred) {
  pred.is_lifetime = true;
  const u32 lifetime = p.refs.size();
  if (!take_lifetime(p, c)) return false;
  pred.colon = take_punct(c, ':');
  if (pred.colon == none) return expected(p, c, "`:`");
  if (!parse_lifetime_bounds(p, c, pred.bounds)) return false;
  // The predicate as written: the lifetime, the colon, each bound and `+`.
  const u32 first = p.refs.size();
  if (!keep(p, p.refs, p.refs[lifetime]) || !keep(p, p.refs, p.refs[lifetime + 1]) ||
      !keep(p, p.refs, pred.colon))
    return false;
  for (u32 i = 0; i < pred.bounds.count; ++i) {
    const Bound bound = p.bounds[pred.bounds.first + i];
    for (u32 k = 0; k < bound.tokens.count; ++k)
      if (!keep(p, p.refs, p.ref(bound.tokens, k))) return false;
    if (bound.plus != none && !keep(p, p.refs, bound.plus)) return false;
  }
  pred.tokens = piece_from(p, first);
  return true;
}

// type-predicate: for-lifetimes type ':' bounds
bool parse_type_predicate(Parser& p, Cursor& c, WherePredicate& pred) {
  if (!parse_for_lifetimes(p, c, pred.for_lifetimes)) return false;
  if (!parse_type(p, c, pred.bounded_ty)) return false;
  // A None group is a fragment of any type, so never a bare identifier.
  if (pred.bounded_ty.count == 1) {
    const u32 only = p.index(pred.bounded_ty, 0);
    if (p.tape[only].kind == Kind::Ident) pred.bare_ident = only;
  }
  pred.colon = take_punct(c, ':');
  if (pred.colon == none) return expected(p, c, "`:`");
  return parse_bounds(p, c, pred.bounds);
}

// The body that follows a where clause: `{...}`, or `;` after a unit or
// tuple struct.
bool at_where_end(const Cursor& c) {
  return c.eof() || peek_punct(c, ';') || peek_group(c, Delimiter::Brace);
}

// where-clause: 'where' (where-predicate (',' where-predicate)* ','?)?
bool parse_where_clause(Parser& p, Cursor& c, Generics& generics) {
  generics.where_token = take_keyword(c, "where");
  if (generics.where_token == none) return true;
  generics.predicates.first = p.predicates.size();
  while (!at_where_end(c)) {
    WherePredicate pred;
    const bool ok = peek_lifetime(c) ? parse_lifetime_predicate(p, c, pred)
                                     : parse_type_predicate(p, c, pred);
    if (!ok) return false;
    pred.comma = take_punct(c, ',');
    if (!keep(p, p.predicates, pred)) return false;
    if (pred.comma == none && !at_where_end(c)) return expected(p, c, "`,`");
  }
  generics.predicates.count = p.predicates.size() - generics.predicates.first;
  return true;
}

// ---- fields, variants, items

// field: outer-attrs visibility (identifier ':')? type
// The named form takes the identifier and the colon.
bool parse_field(Parser& p, Cursor& c, FieldsKind kind, Field& field) {
  if (!parse_attributes(p, c, field.attrs)) return false;
  u32 vis = none;
  if (!parse_visibility(p, c, vis)) return false;
  if (kind == FieldsKind::Named) {
    if (!parse_ident(p, c, field.ident)) return false;
    if (take_punct(c, ':') == none) return expected(p, c, "`:`");
  }
  return parse_type(p, c, field.ty);
}

// named-fields: '{' (named-field (',' named-field)* ','?)? '}'
// tuple-fields: '(' (tuple-field (',' tuple-field)* ','?)? ')'
bool parse_fields(Parser& p, Cursor c, FieldsKind kind, Fields& fields) {
  fields.kind = kind;
  fields.list.first = p.fields.size();
  while (!c.eof()) {
    Field field;
    if (!parse_field(p, c, kind, field) || !keep(p, p.fields, field)) return false;
    if (c.eof()) break;
    if (take_punct(c, ',') == none) return expected(p, c, "`,`");
  }
  fields.list.count = p.fields.size() - fields.list.first;
  return true;
}

// The first span of a node that starts with its attributes.
Span first_span(const Parser& p, Slice attrs, Span otherwise) {
  if (attrs.count == 0) return otherwise;
  return p.tape[p.index(p.attrs[attrs.first].tokens, 0)].span;
}

// variant: outer-attrs visibility identifier (named-fields | tuple-fields)? ('=' expression)?
// The visibility is accepted and dropped, as the compiler rejects it later.
bool parse_variant(Parser& p, Cursor& c, Variant& variant) {
  if (!parse_attributes(p, c, variant.attrs)) return false;
  u32 vis = none;
  if (!parse_visibility(p, c, vis)) return false;
  if (!parse_ident(p, c, variant.ident)) return false;
  const Span ident_span = p.tape[variant.ident].span;
  variant.range = {first_span(p, variant.attrs, ident_span), ident_span};
  Cursor inner = c;
  u32 group = take_group(c, Delimiter::Brace, &inner);
  if (group == none) group = take_group(c, Delimiter::Parenthesis, &inner);
  if (group != none) {
    const FieldsKind kind =
        p.tape[group].delimiter == Delimiter::Brace ? FieldsKind::Named : FieldsKind::Unnamed;
    if (!parse_fields(p, inner, kind, variant.fields)) return false;
    variant.range.last = p.tape[group].span;
  }
  if (take_punct(c, '=') != none) {
    Piece value;
    if (!parse_expr(p, c, ExprEnd::Comma, value)) return false;
    variant.range.last = p.tape[p.index(value, value.count - 1)].span;
  }
  return true;
}

// where-clause? '{' ... '}', the body of an enum or a union
bool parse_where_and_braces(Parser& p, Cursor& c, Item& item, Cursor& inner) {
  if (!parse_where_clause(p, c, item.generics)) return false;
  const u32 braces = take_group(c, Delimiter::Brace, &inner);
  if (braces == none) return expected(p, c, "`{`");
  item.range.last = p.tape[braces].span;
  return true;
}

// struct-body: tuple-fields where-clause? ';'
//            | where-clause? (';' | named-fields)
bool parse_struct_body(Parser& p, Cursor& c, Item& item) {
  Cursor inner = c;
  if (take_group(c, Delimiter::Parenthesis, &inner) != none) {
    if (!parse_fields(p, inner, FieldsKind::Unnamed, item.fields)) return false;
    if (!parse_where_clause(p, c, item.generics)) return false;
    const u32 semi = take_punct(c, ';');
    if (semi == none) return expected(p, c, "`;`");
    item.range.last = p.tape[semi].span;
    return true;
  }
  if (!parse_where_clause(p, c, item.generics)) return false;
  if (const u32 semi = take_punct(c, ';'); semi != none) {
    item.range.last = p.tape[semi].span;
    return true;
  }
  const u32 braces = take_group(c, Delimiter::Brace, &inner);
  if (braces == none) {
    return expected(p, c,
                    item.generics.where_token != none ? Text("`{` or `;`")
                                                      : Text("`where`, `{`, `(` or `;`"));
  }
  if (!parse_fields(p, inner, FieldsKind::Named, item.fields)) return false;
  item.range.last = p.tape[braces].span;
  return true;
}

// enum-body: where-clause? '{' (variant (',' variant)* ','?)? '}'
bool parse_enum_body(Parser& p, Cursor& c, Item& item) {
  Cursor inner = c;
  if (!parse_where_and_braces(p, c, item, inner)) return false;
  item.variants.first = p.variants.size();
  while (!inner.eof()) {
    Variant variant;
    if (!parse_variant(p, inner, variant) || !keep(p, p.variants, variant)) return false;
    if (inner.eof()) break;
    if (take_punct(inner, ',') == none) return expected(p, inner, "`,`");
  }
  item.variants.count = p.variants.size() - item.variants.first;
  return true;
}

// union-body: where-clause? named-fields
bool parse_union_body(Parser& p, Cursor& c, Item& item) {
  Cursor inner = c;
  if (!parse_where_and_braces(p, c, item, inner)) return false;
  return parse_fields(p, inner, FieldsKind::Named, item.fields);
}

// item: outer-attrs visibility ('struct' | 'enum' | 'union') identifier generics body
bool parse_item_at(Parser& p, Cursor& c, Item& item) {
  if (!parse_attributes(p, c, item.attrs)) return false;
  u32 vis = none;
  if (!parse_visibility(p, c, vis)) return false;
  u32 keyword = none;
  if ((keyword = take_keyword(c, "struct")) != none) {
    item.kind = ItemKind::Struct;
  } else if ((keyword = take_keyword(c, "enum")) != none) {
    item.kind = ItemKind::Enum;
  } else if ((keyword = take_keyword(c, "union")) != none) {
    item.kind = ItemKind::Union;
  } else {
    return expected(p, c, "`struct`, `enum` or `union`");
  }
  const Span start = p.tape[vis != none ? vis : keyword].span;
  if (!parse_ident(p, c, item.ident)) return false;
  if (!parse_generics(p, c, item.generics)) return false;
  const bool ok = item.kind == ItemKind::Struct ? parse_struct_body(p, c, item)
                  : item.kind == ItemKind::Enum ? parse_enum_body(p, c, item)
                                                : parse_union_body(p, c, item);
  if (!ok) return false;
  item.range.first = first_span(p, item.attrs, start);
  return true;
}

// Sets the error for an attribute that has no parenthesized argument:
// `what` and the attribute as it would read with one, `#[tolvane(...)]`, the
// path as written.
bool no_parenthesized_argument(Parser& p, const Attribute& attr, Text what, Span start,
                               Span end) {
  set_error(p.problem, what, attr.style == AttrStyle::Inner ? Text("#![") : Text("#["),
            {start, end});
  if (p.problem.is_failure()) return false;
  String& out = p.problem.message;
  if (attr.leading_colon && !out.add("::")) return out_of_memory(p.problem);
  for (u32 i = 0; i < attr.path.count; ++i) {
    if ((i > 0 && !out.add("::")) || !out.add(p.tape.text(p.index(attr.path, i))))
      return out_of_memory(p.problem);
  }
  if (!out.add("(...)]")) return out_of_memory(p.problem);
  return false;
}

}  // namespace

bool parse_item(Parser& p, Item& item) {
  const u32 end = p.tape.tokens.size() - 1;
  Cursor c(&p.tape, 0, end, Span::call_site());
  if (!parse_item_at(p, c, item)) return false;
  if (!c.eof()) return unexpected_token(p, c);
  return true;
}

bool error_spanned(Parser& p, const SpanRange& range, Text message) {
  return set_error(p.problem, message, "", range);
}

SpanRange attribute_range(const Parser& p, const Attribute& attr) {
  const Piece& t = attr.tokens;
  return {p.tape[p.index(t, 0)].span, p.tape[p.index(t, t.count - 1)].span};
}

bool is_ident_path(const Parser& p, const Attribute& attr, Text name) {
  return !attr.leading_colon && attr.path.count == 1 && p.tape.text(p.index(attr.path, 0)) == name;
}

const Attribute* find_attribute(const Parser& p, Slice attrs, Text name) {
  for (u32 i = 0; i < attrs.count; ++i) {
    const Attribute& a = p.attrs[attrs.first + i];
    if (is_ident_path(p, a, name)) return &a;
  }
  return nullptr;
}

// string-argument: '(' string-literal ')' with any delimiter
bool parse_string_argument(Parser& p, const Attribute& attr, u32& literal, String& value) {
  switch (attr.kind) {
    case MetaKind::Path: {
      const Span first = p.tape[p.index(attr.path, 0)].span;
      const Span last = p.tape[p.index(attr.path, attr.path.count - 1)].span;
      return no_parenthesized_argument(p, attr, no_arguments_prefix, first, last);
    }
    case MetaKind::NameValue: {
      const Span eq = p.tape[attr.eq].span;
      return no_parenthesized_argument(p, attr, no_parentheses_prefix, eq, eq);
    }
    case MetaKind::List:
      break;
  }
  Cursor c = Cursor(&p.tape, attr.args, none, Span::call_site()).enter();
  const Cursor at = c;
  literal = take_literal(c);
  const StringValue read =
      literal == none ? StringValue::NotAString : string_value(p.tape.text(literal), value);
  if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
  if (read == StringValue::NotAString) return expected(p, at, "string literal");
  if (!c.eof()) return unexpected_token(p, c);
  return true;
}

StringValue as_string_literal(const Parser& p, const Piece& piece, u32& literal, String& value) {
  if (piece.count != 1) return StringValue::NotAString;
  u32 i = p.index(piece, 0);
  while (true) {
    const Token& t = p.tape[i];
    if (t.kind == Kind::Literal) {
      literal = i;
      return string_value(p.tape.text(t), value);
    }
    // A None group holding exactly one tree is looked into.
    if (t.kind != Kind::Group || t.delimiter != Delimiter::None) return StringValue::NotAString;
    const u32 child = i + 1;
    if (child == t.end) return StringValue::NotAString;
    const Token& c = p.tape[child];
    const u32 after = c.kind == Kind::Group ? c.end + 1 : child + 1;
    if (after != t.end) return StringValue::NotAString;
    i = child;
  }
}

}  // namespace tolvane
