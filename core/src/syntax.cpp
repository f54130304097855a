// The item parser: a cursor over the tape, the few functions that look at
// tokens, and the grammar of structs, enums and unions, their attributes,
// visibility, generics, where clauses, fields and variants.
//
// The compiler hands a derive only items that parse, so types, bounds and
// expressions are not modelled: each is a run of trees up to where it ends.
// Each parse function takes the parser and a cursor, moves the cursor past
// what it read and returns true, or sets the parser's error and returns
// false; backtracking is keeping a copy of the old cursor. The parser is
// compiled unoptimised: few functions, each doing much, cost the least code.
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

// A position on the tape, bounded by the End entry of one group (its scope).
// None-delimited groups (macro_rules! fragments) are transparent to look()
// and the functions built on it, and opaque to the walk of a run, which sees
// one as one tree; an empty one (an empty `vis` fragment) is not seen at all.
// Inside the scope the only End entries a cursor meets are those of None
// groups it looked through; leaving one is stepping over its End.
struct Cursor {
  const Token* t;  // the tape's entries, indexed directly
  u32 pos;         // always settled (settle())
  u32 scope;       // the End entry of the group the cursor walks
  Span end_span;   // what the end of the scope reads as
};

bool is_none_group(const Token& t) {
  return t.kind == Kind::Group && t.delimiter == Delimiter::None;
}

// `i`, or past the End entries and empty None groups there.
u32 settle(const Cursor& c, u32 i) {
  while (i != c.scope) {
    const Token& here = c.t[i];
    if (here.kind == Kind::End)
      ++i;
    else if (is_none_group(here) && here.end == i + 1)
      i += 2;
    else
      break;
  }
  return i;
}

// Past the tree at `i`.
void step_over(Cursor& c, u32 i) {
  c.pos = settle(c, c.t[i].kind == Kind::Group ? c.t[i].end + 1 : i + 1);
}

// The contents of the group at `group`.
Cursor enter(const Token* t, u32 group) {
  Cursor c{t, group + 1, t[group].end, t[group].span};
  c.pos = settle(c, c.pos);
  return c;
}

// The token at `c`, every None group there looked through; `none` at the end.
u32 look(const Cursor& c) {
  u32 i = c.pos;
  while (i != c.scope && is_none_group(c.t[i])) i = settle(c, i + 1);
  return i == c.scope ? none : i;
}

// The looked-through token at `c` when it is of `kind`: the punctuation `ch`,
// or a group delimited other than by None; `none` otherwise.
u32 peek(const Cursor& c, Kind kind, char ch = 0) {
  const u32 i = look(c);
  if (i == none || c.t[i].kind != kind || (kind == Kind::Punct && c.t[i].ch != ch)) return none;
  return i;
}

// As peek(), and past the token when there is one: its index, or `none` with
// `c` where it was.
u32 take(Cursor& c, Kind kind, char ch = 0) {
  const u32 i = peek(c, kind, ch);
  if (i != none) step_over(c, i);
  return i;
}

// A group with this delimiter: its index, `inner` its contents.
u32 take_group(Cursor& c, Delimiter delimiter, Cursor& inner) {
  const u32 i = peek(c, Kind::Group);
  if (i == none || c.t[i].delimiter != delimiter) return none;
  inner = enter(c.t, i);
  step_over(c, i);
  return i;
}

// The identifier `word` (any identifier, keywords included).
u32 take_word(const Parser& p, Cursor& c, Text word) {
  const u32 i = peek(c, Kind::Ident);
  if (i == none || !(p.tape.text(i) == word)) return none;
  step_over(c, i);
  return i;
}

// The punctuation `first` joint with a `second` after it (`->`, `::`), or a
// lifetime (`'` and an identifier, with `second` 0): the index of the first.
u32 peek_pair(const Cursor& c, char first, char second) {
  const u32 i = peek(c, Kind::Punct, first);
  if (i == none) return none;
  Cursor rest = c;
  step_over(rest, i);
  if (second == 0) return peek(rest, Kind::Ident) != none ? i : none;
  return c.t[i].spacing == Spacing::Joint && peek(rest, Kind::Punct, second) != none ? i : none;
}

u32 peek_lifetime(const Cursor& c) { return peek_pair(c, '\'', 0); }

// `::`, whose two tokens are dropped.
bool take_path_sep(Cursor& c) {
  if (peek_pair(c, ':', ':') == none) return false;
  step_over(c, look(c));
  step_over(c, look(c));
  return true;
}

// "expected WHAT" at the token here, or "unexpected end of input, expected
// WHAT" at the end of the scope; with no WHAT, "unexpected token".
bool expected(Parser& p, const Cursor& c, Text what) {
  const u32 i = look(c);
  const Span s = i == none ? c.end_span : c.t[i].span;
  const Text first = what.empty()      ? Text(unexpected_token_message)
                     : i == none      ? end_of_input_prefix
                                      : expected_prefix;
  return set_error(p.problem, first, what, {s, s});
}

bool at_end(const Cursor& c) { return look(c) == none; }

// Pushes a tree as a ref of the piece being read; false, with the
// out-of-memory failure, when there is no room.
bool keep(Parser& p, TreeRef ref) { return p.refs.push(ref) || out_of_memory(p.problem); }

Piece piece_from(const Parser& p, u32 first) { return Piece{first, p.refs.size() - first}; }

// An identifier that is not a keyword: the name of an item, a field, a
// variant or a generic parameter. With `name`, it is pushed as that piece.
bool parse_ident(Parser& p, Cursor& c, u32& ident, Piece* name = nullptr) {
  ident = take(c, Kind::Ident);
  if (ident == none) return expected(p, c, "identifier");
  const Text text = p.tape.text(ident);
  for (Text k : keywords) {
    // Lengths first: most keywords are not the length of the name.
    if (k.size != text.size || !(k == text)) continue;
    const Span s = p.tape[ident].span;
    set_error(p.problem, found_keyword_prefix, "`", {s, s});
    if (!p.problem.is_failure() && (!p.problem.message.add(text) || !p.problem.message.add('`')))
      return out_of_memory(p.problem);
    return false;
  }
  if (name == nullptr) return true;
  *name = Piece{p.refs.size(), 1};
  return keep(p, ident);
}

// ---- runs: types, bounds, expressions

// What ends a run of trees.
enum class Run : u8 { Type, Bound, Expr, ParamDefault, ForLifetimes };

// type, bound: trees up to the next top-level `,`, `;`, `=`, `:` (not of
// `::`), `>` (not of `->`), brace group, or in a bound `+`; `<`...`>` nest.
// expression: trees up to the next top-level `,` (or, in a parameter
// default, `>`). Angles nest only where a path takes generic arguments, after
// `::` (a turbofish) and at the start (`<T as Trait>::X`); elsewhere `<` and
// `>` compare and shift.
// for-lifetimes: `<` ... `>`, through the `>` that closes the first `<`.
//
// The trees are pushed as refs. A type, bound or expression is copied to
// other places (an impl header, a where clause): its last punctuation is
// alone there.
bool parse_run(Parser& p, Cursor& c, Run run, Piece& out) {
  const u32 first = p.refs.size();
  const bool expr = run == Run::Expr || run == Run::ParamDefault;
  u32 depth = 0;
  bool after_path_sep = false;
  while (!at_end(c)) {
    const Token& t = c.t[c.pos];
    const bool opens_path = after_path_sep || p.refs.size() == first;
    after_path_sep = false;
    if (t.kind == Kind::Punct) {
      if (run != Run::ForLifetimes &&
          (peek_pair(c, '-', '>') != none || peek_pair(c, ':', ':') != none)) {
        // Both characters, as one step.
        after_path_sep = t.ch == ':';
        if (!keep(p, c.pos)) return false;
        step_over(c, c.pos);
        if (!keep(p, c.pos)) return false;
        step_over(c, c.pos);
        continue;
      }
      const char ch = t.ch;
      if (ch == '<' && (!expr || depth > 0 || opens_path)) {
        ++depth;
      } else if (ch == '>' && depth > 0) {
        --depth;
      } else if (depth == 0 && !expr && run != Run::ForLifetimes &&
                 (ch == '>' || ch == ',' || ch == ';' || ch == '=' || ch == ':' ||
                  (run == Run::Bound && ch == '+'))) {
        break;
      } else if (depth == 0 && expr && (ch == ',' || (ch == '>' && run == Run::ParamDefault))) {
        break;
      }
    } else if (t.kind == Kind::Group && t.delimiter == Delimiter::Brace && depth == 0 && !expr &&
               run != Run::ForLifetimes) {
      break;
    }
    if (!keep(p, c.pos)) return false;
    step_over(c, c.pos);
    if (run == Run::ForLifetimes && depth == 0) break;
  }
  if (depth > 0) return expected(p, c, "`>`");
  if (p.refs.size() == first && run != Run::Bound)
    return expected(p, c, run == Run::Type ? Text("type") : Text("expression"));
  if (run != Run::ForLifetimes && p.refs.size() > first) {
    TreeRef& last = p.refs.back();
    if (p.tape[last.index()].kind == Kind::Punct) last = TreeRef::alone(last.index());
  }
  out = piece_from(p, first);
  return true;
}

// bounds: (bound ('+' bound)* '+'?)?
// lifetime-bounds: (lifetime ('+' lifetime)* '+'?)?, each `+` pushed too, so
// that a lifetime predicate's refs are its tokens as written.
bool parse_bounds(Parser& p, Cursor& c, bool lifetimes, Slice& out) {
  // Runs are pushed to refs while bounds are pushed to their own array, so
  // the slice stays contiguous.
  out.first = p.bounds.size();
  while (true) {
    Bound bound;
    if (!parse_run(p, c, Run::Bound, bound.tokens)) return false;
    if (bound.tokens.count == 0) {
      if (peek(c, Kind::Punct, '+') != none) return expected(p, c, "bound");
      break;
    }
    // A lifetime, a None group of one looked into.
    u32 i = p.index(bound.tokens, 0);
    while (is_none_group(p.tape[i]) && p.tape[i].end != i + 1) ++i;
    bound.is_trait = !(p.tape[i].kind == Kind::Punct && p.tape[i].ch == '\'');
    bound.plus = take(c, Kind::Punct, '+');
    if (!p.bounds.push(bound)) return out_of_memory(p.problem);
    if (lifetimes && bound.plus != none && !keep(p, bound.plus)) return false;
    if (bound.plus == none) break;
  }
  out.count = p.bounds.size() - out.first;
  for (u32 i = 0; lifetimes && i < out.count; ++i) {
    const Bound& bound = p.bounds[out.first + i];
    if (bound.is_trait) {
      const Span s = p.tape[p.index(bound.tokens, 0)].span;
      return set_error(p.problem, expected_prefix, "lifetime", {s, s});
    }
  }
  return true;
}

// ---- attributes and visibility

// mod-path: '::'? identifier ('::' identifier)*
bool parse_mod_path(Parser& p, Cursor& c, bool& leading_colon, Piece& path) {
  leading_colon = take_path_sep(c);
  const u32 first = p.refs.size();
  do {
    const u32 ident = take(c, Kind::Ident);
    if (ident == none) return expected(p, c, "identifier");
    if (!keep(p, ident)) return false;
  } while (take_path_sep(c));
  path = piece_from(p, first);
  return true;
}

// outer-attrs: ('#' '!'? '[' meta ']')*
// meta: path (delimited-group | '=' expression)?
// With `tokens`, the attributes are read for their tokens only, which are
// pushed as that one piece, and kept nowhere else.
bool parse_attributes(Parser& p, Cursor& c, Slice& out, Piece* tokens = nullptr) {
  out.first = p.attrs.size();
  const u32 all = p.refs.size();
  u32 pound = none;
  while ((pound = take(c, Kind::Punct, '#')) != none) {
    Attribute attr;
    const u32 bang = take(c, Kind::Punct, '!');
    if (bang != none) attr.style = AttrStyle::Inner;
    Cursor m = c;
    const u32 bracket = take_group(c, Delimiter::Bracket, m);
    if (bracket == none) return expected(p, c, "`[`");
    const u32 mark = p.refs.size();
    if (!parse_mod_path(p, m, attr.leading_colon, attr.path)) return false;
    if (!at_end(m)) {
      const u32 group = look(m);
      attr.eq = take(m, Kind::Punct, '=');
      if (p.tape[group].kind == Kind::Group) {
        step_over(m, group);
        if (!at_end(m)) return expected(p, m, {});
        attr.kind = MetaKind::List;
        attr.args = group;
      } else if (attr.eq != none) {
        if (at_end(m)) return expected(p, m, "expression");
        attr.kind = MetaKind::NameValue;
        const u32 first = p.refs.size();
        for (; !at_end(m); step_over(m, m.pos))
          if (!keep(p, m.pos)) return false;
        attr.value = piece_from(p, first);
      } else {
        return expected(p, m, {});
      }
    }
    if (tokens != nullptr) p.refs.shrink(mark);
    const u32 first = p.refs.size();
    if (!keep(p, pound) || (bang != none && !keep(p, bang)) || !keep(p, bracket)) return false;
    attr.tokens = piece_from(p, first);
    if (tokens == nullptr && !p.attrs.push(attr)) return out_of_memory(p.problem);
  }
  out.count = p.attrs.size() - out.first;
  if (tokens != nullptr) *tokens = piece_from(p, all);
  return true;
}

// visibility: 'pub' ('(' restriction ')')? | 'crate' (not followed by '::') | nothing
// restriction: 'crate' | 'self' | 'super' | 'in' mod-path
// Anything else inside the parentheses is no restriction: in `pub (u8, u8)`
// they are a tuple field's type. `first` is the visibility's first token, or
// `none` when there is none.
bool parse_visibility(Parser& p, Cursor& c, u32& first) {
  first = take_word(p, c, "pub");
  if (first == none) {
    Cursor rest = c;
    first = take_word(p, rest, "crate");
    if (first != none && peek_pair(rest, ':', ':') != none) first = none;
    if (first != none) c = rest;
    return true;
  }
  Cursor rest = c;
  Cursor inner = c;
  if (take_group(rest, Delimiter::Parenthesis, inner) == none) return true;
  if (take_word(p, inner, "in") != none) {
    bool leading = false;
    Piece path;
    const u32 mark = p.refs.size();
    if (!parse_mod_path(p, inner, leading, path)) return false;
    p.refs.shrink(mark);
    if (!at_end(inner)) return expected(p, inner, {});
    c = rest;
    return true;
  }
  const u32 word = take(inner, Kind::Ident);
  if (word != none && at_end(inner)) {
    const Text text = p.tape.text(word);
    if (text == "crate" || text == "self" || text == "super") c = rest;
  }
  return true;
}

// ---- generics and where clauses

// generic-param: outer-attrs (lifetime-param | const-param | type-param)
// lifetime-param: lifetime (':' lifetime-bounds)?
// const-param: 'const' identifier ':' type ('=' expression)?
// type-param: identifier (':' bounds)? ('=' type)?
bool parse_generic_param(Parser& p, Cursor& c, GenericParam& param) {
  Slice attrs;
  if (!parse_attributes(p, c, attrs, &param.attrs)) return false;
  const u32 lifetime = peek_lifetime(c);
  if (lifetime != none) {
    param.kind = GenericParamKind::Lifetime;
    param.name = Piece{p.refs.size(), 2};
    if (!keep(p, take(c, Kind::Punct, '\'')) || !keep(p, take(c, Kind::Ident))) return false;
    param.colon = take(c, Kind::Punct, ':');
    return param.colon == none || parse_bounds(p, c, true, param.bounds);
  }
  param.const_token = take_word(p, c, "const");
  param.kind = param.const_token != none ? GenericParamKind::Const : GenericParamKind::Type;
  if (!parse_ident(p, c, param.ident, &param.name)) return false;
  param.colon = take(c, Kind::Punct, ':');
  Piece unused;
  if (param.const_token != none) {
    if (param.colon == none) return expected(p, c, "`:`");
    if (!parse_run(p, c, Run::Type, param.ty)) return false;
    return take(c, Kind::Punct, '=') == none || parse_run(p, c, Run::ParamDefault, unused);
  }
  if (param.colon != none && !parse_bounds(p, c, false, param.bounds)) return false;
  return take(c, Kind::Punct, '=') == none || parse_run(p, c, Run::Type, unused);
}

// generics: ('<' (generic-param (',' generic-param)* ','?)? '>')?
bool parse_generics(Parser& p, Cursor& c, Generics& generics) {
  generics.lt = take(c, Kind::Punct, '<');
  if (generics.lt == none) return true;
  generics.params.first = p.params.size();
  while ((generics.gt = take(c, Kind::Punct, '>')) == none) {
    GenericParam param;
    if (!parse_generic_param(p, c, param)) return false;
    param.comma = take(c, Kind::Punct, ',');
    if (!p.params.push(param)) return out_of_memory(p.problem);
    if (param.comma == none && peek(c, Kind::Punct, '>') == none)
      return expected(p, c, "`,` or `>`");
  }
  generics.params.count = p.params.size() - generics.params.first;
  return true;
}

// The body that follows a where clause: `{...}`, or `;` after a unit or
// tuple struct.
bool at_where_end(const Cursor& c) {
  const u32 i = look(c);
  return i == none || (c.t[i].kind == Kind::Punct && c.t[i].ch == ';') ||
         (c.t[i].kind == Kind::Group && c.t[i].delimiter == Delimiter::Brace);
}

// where-clause: 'where' (where-predicate (',' where-predicate)* ','?)?
// lifetime-predicate: lifetime ':' lifetime-bounds
// type-predicate: ('for' '<' ... '>')? type ':' bounds
bool parse_where_clause(Parser& p, Cursor& c, Generics& generics) {
  generics.where_token = take_word(p, c, "where");
  if (generics.where_token == none) return true;
  generics.predicates.first = p.predicates.size();
  while (!at_where_end(c)) {
    WherePredicate pred;
    const u32 first = p.refs.size();
    pred.is_lifetime = peek_lifetime(c) != none;
    if (pred.is_lifetime) {
      if (!keep(p, take(c, Kind::Punct, '\'')) || !keep(p, take(c, Kind::Ident))) return false;
    } else {
      pred.for_lifetimes = Piece{first, 0};
      Cursor rest = c;
      const u32 for_token = take_word(p, rest, "for");
      if (for_token != none && peek(rest, Kind::Punct, '<') != none) {
        c = rest;
        if (!keep(p, for_token) || !parse_run(p, c, Run::ForLifetimes, pred.for_lifetimes))
          return false;
        pred.for_lifetimes = piece_from(p, first);
      }
      if (!parse_run(p, c, Run::Type, pred.bounded_ty)) return false;
      // A None group is a fragment of any type, so never a bare identifier.
      if (pred.bounded_ty.count == 1 && p.tape[p.index(pred.bounded_ty, 0)].kind == Kind::Ident)
        pred.bare_ident = p.index(pred.bounded_ty, 0);
    }
    pred.colon = take(c, Kind::Punct, ':');
    if (pred.colon == none) return expected(p, c, "`:`");
    if (pred.is_lifetime && !keep(p, pred.colon)) return false;
    if (!parse_bounds(p, c, pred.is_lifetime, pred.bounds)) return false;
    // A lifetime predicate as written: the lifetime, the colon, each bound
    // and `+`.
    if (pred.is_lifetime) pred.tokens = piece_from(p, first);
    pred.comma = take(c, Kind::Punct, ',');
    if (!p.predicates.push(pred)) return out_of_memory(p.problem);
    if (pred.comma == none && !at_where_end(c)) return expected(p, c, "`,`");
  }
  generics.predicates.count = p.predicates.size() - generics.predicates.first;
  return true;
}

// ---- fields, variants, items

// The first span of a node that starts with its attributes.
Span first_span(const Parser& p, Slice attrs, Span otherwise) {
  if (attrs.count == 0) return otherwise;
  return p.tape[p.index(p.attrs[attrs.first].tokens, 0)].span;
}

// What a comma-separated list holds.
enum class Element : u8 { NamedField, TupleField, Variant };

// named-fields: '{' (field (',' field)* ','?)? '}', the field named
// tuple-fields: '(' (field (',' field)* ','?)? ')'
// variants: '{' (variant (',' variant)* ','?)? '}'
// field: outer-attrs visibility (identifier ':')? type
// variant: outer-attrs visibility identifier (named-fields | tuple-fields)? ('=' expression)?
// A variant's visibility is accepted and dropped, as the compiler rejects it
// later. The fields of each variant are read before the variant is kept, so
// that the fields of one variant are one slice.
bool parse_list(Parser& p, Cursor c, Element element, Slice& list) {
  list.first = element == Element::Variant ? p.variants.size() : p.fields.size();
  while (!at_end(c)) {
    Slice attrs;
    u32 vis = none;
    u32 ident = none;
    if (!parse_attributes(p, c, attrs) || !parse_visibility(p, c, vis)) return false;
    if (element != Element::TupleField && !parse_ident(p, c, ident)) return false;
    if (element == Element::Variant) {
      Variant variant;
      variant.attrs = attrs;
      variant.ident = ident;
      const Span ident_span = p.tape[ident].span;
      variant.range = {first_span(p, attrs, ident_span), ident_span};
      Cursor inner = c;
      u32 group = take_group(c, Delimiter::Brace, inner);
      if (group == none) group = take_group(c, Delimiter::Parenthesis, inner);
      if (group != none) {
        const bool named = p.tape[group].delimiter == Delimiter::Brace;
        variant.fields.kind = named ? FieldsKind::Named : FieldsKind::Unnamed;
        if (!parse_list(p, inner, named ? Element::NamedField : Element::TupleField,
                        variant.fields.list))
          return false;
        variant.range.last = p.tape[group].span;
      }
      if (take(c, Kind::Punct, '=') != none) {
        Piece value;
        if (!parse_run(p, c, Run::Expr, value)) return false;
        variant.range.last = p.tape[p.index(value, value.count - 1)].span;
      }
      if (!p.variants.push(variant)) return out_of_memory(p.problem);
    } else {
      Field field;
      field.attrs = attrs;
      field.ident = ident;
      if (element == Element::NamedField && take(c, Kind::Punct, ':') == none)
        return expected(p, c, "`:`");
      if (!parse_run(p, c, Run::Type, field.ty)) return false;
      if (!p.fields.push(field)) return out_of_memory(p.problem);
    }
    if (at_end(c)) break;
    if (take(c, Kind::Punct, ',') == none) return expected(p, c, "`,`");
  }
  list.count = (element == Element::Variant ? p.variants.size() : p.fields.size()) - list.first;
  return true;
}

// item: outer-attrs visibility ('struct' | 'enum' | 'union') identifier generics body
// struct-body: tuple-fields where-clause? ';'
//            | where-clause? (';' | named-fields)
// enum-body: where-clause? variants
// union-body: where-clause? named-fields
bool parse_item_at(Parser& p, Cursor& c, Item& item) {
  u32 vis = none;
  if (!parse_attributes(p, c, item.attrs) || !parse_visibility(p, c, vis)) return false;
  constexpr Text kinds[] = {"struct", "enum", "union"};
  u32 keyword = none;
  for (u32 k = 0; k < 3 && keyword == none; ++k) {
    keyword = take_word(p, c, kinds[k]);
    item.kind = static_cast<ItemKind>(k);
  }
  if (keyword == none) return expected(p, c, "`struct`, `enum` or `union`");
  item.range.first = first_span(p, item.attrs, p.tape[vis != none ? vis : keyword].span);
  if (!parse_ident(p, c, item.ident) || !parse_generics(p, c, item.generics)) return false;
  Cursor inner = c;
  u32 body = none;
  if (item.kind == ItemKind::Struct &&
      (body = take_group(c, Delimiter::Parenthesis, inner)) != none) {
    item.fields.kind = FieldsKind::Unnamed;
    if (!parse_list(p, inner, Element::TupleField, item.fields.list)) return false;
    if (!parse_where_clause(p, c, item.generics)) return false;
    body = take(c, Kind::Punct, ';');
    if (body == none) return expected(p, c, "`;`");
  } else {
    if (!parse_where_clause(p, c, item.generics)) return false;
    if (item.kind == ItemKind::Struct) body = take(c, Kind::Punct, ';');
    if (body == none) {
      body = take_group(c, Delimiter::Brace, inner);
      if (body == none) {
        return expected(p, c,
                        item.kind != ItemKind::Struct        ? Text("`{`")
                        : item.generics.where_token != none ? Text("`{` or `;`")
                                                            : Text("`where`, `{`, `(` or `;`"));
      }
      if (item.kind != ItemKind::Enum) item.fields.kind = FieldsKind::Named;
      if (!parse_list(p, inner,
                      item.kind == ItemKind::Enum ? Element::Variant : Element::NamedField,
                      item.kind == ItemKind::Enum ? item.variants : item.fields.list))
        return false;
    }
  }
  item.range.last = p.tape[body].span;
  return true;
}

}  // namespace

bool parse_item(Parser& p, Item& item) {
  Cursor c{p.tape.tokens.data(), 0, p.tape.tokens.size() - 1, Span::call_site()};
  c.pos = settle(c, 0);
  if (!parse_item_at(p, c, item)) return false;
  if (!at_end(c)) return expected(p, c, {});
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
// Without one, the error names the attribute as it would read with one,
// `#[tolvane(...)]`, the path as written.
bool parse_string_argument(Parser& p, const Attribute& attr, u32& literal, String& value) {
  if (attr.kind == MetaKind::List) {
    Cursor c = enter(p.tape.tokens.data(), attr.args);
    const Cursor at = c;
    literal = take(c, Kind::Literal);
    const StringValue read =
        literal == none ? StringValue::NotAString : string_value(p.tape.text(literal), value);
    if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
    if (read == StringValue::NotAString) return expected(p, at, "string literal");
    if (!at_end(c)) return expected(p, c, {});
    return true;
  }
  const bool path = attr.kind == MetaKind::Path;
  const SpanRange range =
      path ? SpanRange{p.tape[p.index(attr.path, 0)].span,
                       p.tape[p.index(attr.path, attr.path.count - 1)].span}
           : SpanRange{p.tape[attr.eq].span, p.tape[attr.eq].span};
  set_error(p.problem, path ? no_arguments_prefix : no_parentheses_prefix,
            attr.style == AttrStyle::Inner ? Text("#![") : Text("#["), range);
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
    if (!is_none_group(t)) return StringValue::NotAString;
    const u32 child = i + 1;
    if (child == t.end) return StringValue::NotAString;
    const Token& c = p.tape[child];
    const u32 after = c.kind == Kind::Group ? c.end + 1 : child + 1;
    if (after != t.end) return StringValue::NotAString;
    i = child;
  }
}

}  // namespace tolvane
