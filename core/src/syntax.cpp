// The item parser: a reader over the tape, the few functions that look at
// tokens, and the grammar of structs, enums and unions, their attributes,
// visibility, generics, where clauses, fields and variants.
//
// The compiler hands a derive only items that parse, so types, bounds and
// expressions are not modelled: each is a run of trees up to where it ends.
// Each parse function moves the reader past what it read and returns true,
// or sets the parser's error and returns false; backtracking is keeping the
// old position. The parser is compiled unoptimised, where every call and
// every argument is code: few functions, with few arguments, cost the least.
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

// The parser and a position on the tape, bounded by the End entry of one
// group (the scope), whose span is what the end of the scope reads as.
// None-delimited groups (macro_rules! fragments) are transparent to look()
// and the functions built on it, and opaque to the walk of a run, which sees
// one as one tree; an empty one (an empty `vis` fragment) is not seen at all.
// Inside the scope the only End entries the reader meets are those of None
// groups it looked through; leaving one is stepping over its End.
struct Reader {
  Parser& p;
  const Token* t;  // the tape's entries, indexed directly
  u32 pos;         // always settled (settle())
  u32 scope;
};

// What peek() and take() match besides a punctuation character: a class of
// token. Letters, which no punctuation is.
constexpr char an_ident = 'i';
constexpr char a_literal = 'l';
constexpr char a_group = 'g';  // delimited: looking through leaves no None group

bool is_none_group(const Token& t) {
  return t.kind == Kind::Group && t.delimiter == Delimiter::None;
}

// `i`, or past the End entries and empty None groups there.
u32 settle(const Reader& r, u32 i) {
  while (i != r.scope) {
    const Token& here = r.t[i];
    if (here.kind == Kind::End)
      ++i;
    else if (is_none_group(here) && here.end == i + 1)
      i += 2;
    else
      break;
  }
  return i;
}

// Past the tree at `i`, a tree of the scope.
void step_over(Reader& r, u32 i) {
  TOLVANE_ASSERT(i != r.scope && r.t[i].kind != Kind::End);
  r.pos = settle(r, r.t[i].kind == Kind::Group ? r.t[i].end + 1 : i + 1);
}

// Into the group at `group`; returns the scope to leave() to.
u32 enter(Reader& r, u32 group) {
  TOLVANE_ASSERT(r.t[group].kind == Kind::Group);
  const u32 outer = r.scope;
  r.scope = r.t[group].end;
  r.pos = settle(r, group + 1);
  return outer;
}

// Back out of the group entered, past it.
void leave(Reader& r, u32 group, u32 outer) {
  r.scope = outer;
  step_over(r, group);
}

// The token here, every None group there looked through; `none` at the end.
u32 look(const Reader& r) {
  u32 i = r.pos;
  while (i != r.scope && is_none_group(r.t[i])) i = settle(r, i + 1);
  return i == r.scope ? none : i;
}

bool at_end(const Reader& r) { return look(r) == none; }

// The looked-through token here when it is `what` (a punctuation character,
// or one of the classes above), or `none`.
u32 peek(const Reader& r, char what) {
  const u32 i = look(r);
  if (i == none) return none;
  const Token& t = r.t[i];
  const char is = t.kind == Kind::Punct     ? t.ch
                  : t.kind == Kind::Ident   ? an_ident
                  : t.kind == Kind::Literal ? a_literal
                                            : a_group;
  return is == what ? i : none;
}

// As peek(), and past the token when there is one.
u32 take(Reader& r, char what) {
  const u32 i = peek(r, what);
  if (i != none) step_over(r, i);
  return i;
}

// A group with this delimiter, not entered.
u32 peek_group(const Reader& r, Delimiter delimiter) {
  const u32 i = peek(r, a_group);
  return i != none && r.t[i].delimiter == delimiter ? i : none;
}

// The identifier `word` (keywords are identifiers), and past it.
u32 take_word(Reader& r, const char* word) {
  const u32 i = peek(r, an_ident);
  if (i == none) return none;
  const Text text = r.p.tape.text(i);
  usize k = 0;
  while (k < text.size && word[k] == text[k]) ++k;
  if (k != text.size || word[k] != 0) return none;
  step_over(r, i);
  return i;
}

// The punctuation `first` joint with a `second` after it (`->`, `::`), or a
// lifetime (`'` and an identifier, with `second` 0): the index of the first.
u32 peek_pair(const Reader& r, char first, char second) {
  const u32 i = peek(r, first);
  if (i == none) return none;
  Reader rest = r;
  step_over(rest, i);
  if (second == 0) return peek(rest, an_ident) != none ? i : none;
  return r.t[i].spacing == Spacing::Joint && peek(rest, second) != none ? i : none;
}

// `::`, whose two tokens are dropped.
bool take_path_sep(Reader& r) {
  if (peek_pair(r, ':', ':') == none) return false;
  step_over(r, look(r));
  step_over(r, look(r));
  return true;
}

// "expected WHAT" at the token here, or "unexpected end of input, expected
// WHAT" at the end of the scope; with WHAT null, "unexpected token".
bool expected(Reader& r, const char* what) {
  const u32 i = look(r);
  const Span s = r.t[i == none ? r.scope : i].span;
  usize n = 0;
  while (what != nullptr && what[n] != 0) ++n;
  const Text first = what == nullptr ? Text(unexpected_token_message)
                     : i == none     ? end_of_input_prefix
                                     : expected_prefix;
  return set_error(r.p.problem, first, Text(what, n), {s, s});
}

// take(), or "expected WHAT".
bool expect(Reader& r, char ch, u32& out, const char* what) {
  out = take(r, ch);
  return out != none || expected(r, what);
}

// Pushes a tree as a ref of the piece being read; false, with the
// out-of-memory failure, when there is no room.
bool keep(Parser& p, TreeRef ref) { return p.refs.push(ref) || out_of_memory(p.problem); }

Piece piece_from(const Parser& p, u32 first) { return Piece{first, p.refs.size() - first}; }

// An identifier that is not a keyword: the name of an item, a field, a
// variant or a generic parameter. With `name`, it is pushed as that piece.
bool parse_ident(Reader& r, u32& ident, Piece* name = nullptr) {
  Parser& p = r.p;
  ident = take(r, an_ident);
  if (ident == none) return expected(r, "identifier");
  const Text text = p.tape.text(ident);
  for (Text k : keywords) {
    // Lengths first: most keywords are not the length of the name.
    if (k.size != text.size || !(k == text)) continue;
    const Span s = r.t[ident].span;
    set_error(p.problem, found_keyword_prefix, "`", {s, s});
    if (!p.problem.is_failure() && (!p.problem.message.add(text) || !p.problem.message.add('`')))
      return out_of_memory(p.problem);
    return false;
  }
  if (name == nullptr) return true;
  *name = Piece{p.refs.size(), 1};
  return keep(p, ident);
}

// A lifetime's two tokens, pushed as refs; only where peek_pair(r, '\'', 0).
bool take_lifetime(Reader& r, Piece& out) {
  out = Piece{r.p.refs.size(), 2};
  return keep(r.p, take(r, '\'')) && keep(r.p, take(r, an_ident));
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
bool parse_run(Reader& r, Run run, Piece& out) {
  Parser& p = r.p;
  const u32 first = p.refs.size();
  const bool expr = run == Run::Expr || run == Run::ParamDefault;
  const bool lifetimes = run == Run::ForLifetimes;
  u32 depth = 0;
  bool after_path_sep = false;
  while (!at_end(r)) {
    const Token& t = r.t[r.pos];
    const bool opens_path = after_path_sep || p.refs.size() == first;
    after_path_sep = false;
    const char ch = t.kind == Kind::Punct ? t.ch : 0;
    if (ch != 0 && !lifetimes &&
        (peek_pair(r, '-', '>') != none || peek_pair(r, ':', ':') != none)) {
      // Both characters, as one step.
      after_path_sep = ch == ':';
      if (!keep(p, r.pos)) return false;
      step_over(r, r.pos);
    } else if (ch == '<' && (!expr || depth > 0 || opens_path)) {
      ++depth;
    } else if (ch == '>' && depth > 0) {
      --depth;
    } else if (depth == 0 && !lifetimes &&
               (expr ? ch == ',' || (ch == '>' && run == Run::ParamDefault)
                     : ch == '>' || ch == ',' || ch == ';' || ch == '=' || ch == ':' ||
                           (ch == '+' && run == Run::Bound) ||
                           (t.kind == Kind::Group && t.delimiter == Delimiter::Brace))) {
      break;
    }
    if (!keep(p, r.pos)) return false;
    step_over(r, r.pos);
    if (lifetimes && depth == 0) break;
  }
  if (depth > 0) return expected(r, "`>`");
  if (p.refs.size() == first && run != Run::Bound)
    return expected(r, run == Run::Type ? "type" : "expression");
  if (!lifetimes && p.refs.size() > first) {
    TreeRef& last = p.refs.back();
    if (r.t[last.index()].kind == Kind::Punct) last = TreeRef::alone(last.index());
  }
  out = piece_from(p, first);
  return true;
}

// What a list of bounds may hold.
enum class Bounds : u8 { Any, Lifetimes };

// bounds: (bound ('+' bound)* '+'?)?
// lifetime-bounds: (lifetime ('+' lifetime)* '+'?)?
// Each bound's run and each `+` are pushed, so that the piece is the bounds
// as written; `trait_bound` says whether one is not a lifetime.
bool parse_bounds(Reader& r, Bounds kind, Piece& out, bool& trait_bound) {
  Parser& p = r.p;
  const u32 first = p.refs.size();
  u32 trait = none;  // the first tree of the first trait bound
  while (true) {
    Piece bound;
    if (!parse_run(r, Run::Bound, bound)) return false;
    if (bound.count == 0) {
      if (peek(r, '+') != none) return expected(r, "bound");
      break;
    }
    // A lifetime, a None group of one looked into.
    u32 i = p.index(bound, 0);
    while (is_none_group(r.t[i]) && r.t[i].end != i + 1) ++i;
    if (trait == none && !(r.t[i].kind == Kind::Punct && r.t[i].ch == '\''))
      trait = p.index(bound, 0);
    const u32 plus = take(r, '+');
    if (plus == none) break;
    if (!keep(p, plus)) return false;
  }
  out = piece_from(p, first);
  trait_bound = trait != none;
  if (kind == Bounds::Lifetimes && trait != none) {
    const Span s = r.t[trait].span;
    return set_error(p.problem, expected_prefix, "lifetime", {s, s});
  }
  return true;
}

// ---- attributes and visibility

// mod-path: '::'? identifier ('::' identifier)*
bool parse_mod_path(Reader& r, bool& leading_colon, Piece& path) {
  leading_colon = take_path_sep(r);
  const u32 first = r.p.refs.size();
  do {
    const u32 ident = take(r, an_ident);
    if (ident == none) return expected(r, "identifier");
    if (!keep(r.p, ident)) return false;
  } while (take_path_sep(r));
  path = piece_from(r.p, first);
  return true;
}

// outer-attrs: ('#' '!'? '[' meta ']')*
// meta: path (delimited-group | '=' expression)?
// With `tokens`, the attributes are read for their tokens only, which are
// pushed as that one piece, and kept nowhere else.
bool parse_attributes(Reader& r, Slice& out, Piece* tokens = nullptr) {
  Parser& p = r.p;
  out.first = p.attrs.size();
  const u32 all = p.refs.size();
  u32 pound = none;
  while ((pound = take(r, '#')) != none) {
    // Records are aggregate-initialised ({}): clang, unoptimised, builds a
    // default-initialised one by a call of a constructor of its own.
    Attribute attr{};
    const u32 bang = take(r, '!');
    if (bang != none) attr.style = AttrStyle::Inner;
    const u32 bracket = peek_group(r, Delimiter::Bracket);
    if (bracket == none) return expected(r, "`[`");
    const u32 outer = enter(r, bracket);
    const u32 mark = p.refs.size();
    if (!parse_mod_path(r, attr.leading_colon, attr.path)) return false;
    if (!at_end(r)) {
      // A group, or `=` and every tree after it; nothing else, nothing more.
      attr.args = take(r, a_group);
      attr.eq = attr.args == none ? take(r, '=') : none;
      attr.kind = attr.args != none ? MetaKind::List : MetaKind::NameValue;
      const u32 first = p.refs.size();
      for (; attr.eq != none && !at_end(r); step_over(r, r.pos))
        if (!keep(p, r.pos)) return false;
      attr.value = piece_from(p, first);
      if (attr.eq != none && attr.value.count == 0) return expected(r, "expression");
      if (!at_end(r)) return expected(r, nullptr);
    }
    leave(r, bracket, outer);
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
bool parse_visibility(Reader& r, u32& first) {
  u32 back = r.pos;
  first = take_word(r, "pub");
  if (first == none) {
    first = take_word(r, "crate");
    if (first != none && peek_pair(r, ':', ':') != none) {
      first = none;
      r.pos = back;
    }
    return true;
  }
  back = r.pos;
  const u32 group = peek_group(r, Delimiter::Parenthesis);
  if (group == none) return true;
  const u32 outer = enter(r, group);
  bool restricted = false;
  if (take_word(r, "in") != none) {
    bool leading = false;
    Piece path;
    const u32 mark = r.p.refs.size();
    if (!parse_mod_path(r, leading, path)) return false;
    r.p.refs.shrink(mark);
    if (!at_end(r)) return expected(r, nullptr);
    restricted = true;
  } else {
    restricted = (take_word(r, "crate") != none || take_word(r, "self") != none ||
                  take_word(r, "super") != none) &&
                 at_end(r);
  }
  leave(r, group, outer);
  if (!restricted) r.pos = back;
  return true;
}

// ---- generics and where clauses

// generics: ('<' (generic-param (',' generic-param)* ','?)? '>')?
// generic-param: outer-attrs (lifetime-param | const-param | type-param)
// lifetime-param: lifetime (':' lifetime-bounds)?
// const-param: 'const' identifier ':' type ('=' expression)?
// type-param: identifier (':' bounds)? ('=' type)?
bool parse_generics(Reader& r, Generics& generics) {
  Parser& p = r.p;
  generics.lt = take(r, '<');
  if (generics.lt == none) return true;
  generics.params.first = p.params.size();
  while ((generics.gt = take(r, '>')) == none) {
    GenericParam param{};
    Slice attrs;
    if (!parse_attributes(r, attrs, &param.attrs)) return false;
    const bool lifetime = peek_pair(r, '\'', 0) != none;
    if (lifetime) {
      param.kind = GenericParamKind::Lifetime;
      if (!take_lifetime(r, param.name)) return false;
    } else {
      param.const_token = take_word(r, "const");
      param.kind = param.const_token != none ? GenericParamKind::Const : GenericParamKind::Type;
      if (!parse_ident(r, param.ident, &param.name)) return false;
    }
    param.colon = take(r, ':');
    Piece unused;  // a default
    const bool ok =
        param.kind == GenericParamKind::Const
            ? (param.colon != none || expected(r, "`:`")) && parse_run(r, Run::Type, param.ty) &&
                  (take(r, '=') == none || parse_run(r, Run::ParamDefault, unused))
            : (param.colon == none ||
               parse_bounds(r, lifetime ? Bounds::Lifetimes : Bounds::Any, param.bounds,
                            param.trait_bound)) &&
                  (lifetime || take(r, '=') == none || parse_run(r, Run::Type, unused));
    if (!ok) return false;
    param.comma = take(r, ',');
    if (!p.params.push(param)) return out_of_memory(p.problem);
    if (param.comma == none && peek(r, '>') == none) return expected(r, "`,` or `>`");
  }
  generics.params.count = p.params.size() - generics.params.first;
  return true;
}

// The body that follows a where clause: `{...}`, or `;` after a unit or
// tuple struct.
bool at_where_end(const Reader& r) {
  return at_end(r) || peek(r, ';') != none || peek_group(r, Delimiter::Brace) != none;
}

// where-clause: 'where' (where-predicate (',' where-predicate)* ','?)?
// lifetime-predicate: lifetime ':' lifetime-bounds
// type-predicate: ('for' '<' ... '>')? type ':' bounds
bool parse_where_clause(Reader& r, Generics& generics) {
  Parser& p = r.p;
  generics.where_token = take_word(r, "where");
  if (generics.where_token == none) return true;
  generics.predicates.first = p.predicates.size();
  while (!at_where_end(r)) {
    WherePredicate pred{};
    pred.is_lifetime = peek_pair(r, '\'', 0) != none;
    if (pred.is_lifetime) {
      if (!take_lifetime(r, pred.bounded_ty)) return false;
    } else {
      const u32 first = p.refs.size();
      pred.for_lifetimes = Piece{first, 0};
      const u32 back = r.pos;
      const u32 for_token = take_word(r, "for");
      if (for_token != none && peek(r, '<') != none) {
        if (!keep(p, for_token) || !parse_run(r, Run::ForLifetimes, pred.for_lifetimes))
          return false;
        pred.for_lifetimes = piece_from(p, first);
      } else {
        r.pos = back;
      }
      if (!parse_run(r, Run::Type, pred.bounded_ty)) return false;
      // A None group is a fragment of any type, so never a bare identifier.
      if (pred.bounded_ty.count == 1 && r.t[p.index(pred.bounded_ty, 0)].kind == Kind::Ident)
        pred.bare_ident = p.index(pred.bounded_ty, 0);
    }
    const Bounds kind = pred.is_lifetime ? Bounds::Lifetimes : Bounds::Any;
    if (!expect(r, ':', pred.colon, "`:`") ||
        !parse_bounds(r, kind, pred.bounds, pred.trait_bound))
      return false;
    pred.comma = take(r, ',');
    if (!p.predicates.push(pred)) return out_of_memory(p.problem);
    if (pred.comma == none && !at_where_end(r)) return expected(r, "`,`");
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

// The list in the group at `group`:
// named-fields: '{' (field (',' field)* ','?)? '}', the field named
// tuple-fields: '(' (field (',' field)* ','?)? ')'
// variants: '{' (variant (',' variant)* ','?)? '}'
// field: outer-attrs visibility (identifier ':')? type
// variant: outer-attrs visibility identifier (named-fields | tuple-fields)? ('=' expression)?
// A variant's visibility is accepted and dropped, as the compiler rejects it
// later. The fields of each variant are read before the variant is kept, so
// that the fields of one variant are one slice.
bool parse_list(Reader& r, u32 group, Element element, Slice& list) {
  Parser& p = r.p;
  const u32 outer = enter(r, group);
  list.first = element == Element::Variant ? p.variants.size() : p.fields.size();
  while (!at_end(r)) {
    Slice attrs;
    u32 vis = none;
    u32 ident = none;
    if (!parse_attributes(r, attrs) || !parse_visibility(r, vis)) return false;
    if (element != Element::TupleField && !parse_ident(r, ident)) return false;
    if (element == Element::Variant) {
      const Span ident_span = r.t[ident].span;
      Variant variant{attrs, ident, {}, {first_span(p, attrs, ident_span), ident_span}};
      u32 fields = peek_group(r, Delimiter::Brace);
      const bool named = fields != none;
      if (!named) fields = peek_group(r, Delimiter::Parenthesis);
      if (fields != none) {
        variant.fields.kind = named ? FieldsKind::Named : FieldsKind::Unnamed;
        if (!parse_list(r, fields, named ? Element::NamedField : Element::TupleField,
                        variant.fields.list))
          return false;
        variant.range.last = r.t[fields].span;
      }
      if (take(r, '=') != none) {
        Piece value;
        if (!parse_run(r, Run::Expr, value)) return false;
        variant.range.last = r.t[p.index(value, value.count - 1)].span;
      }
      if (!p.variants.push(variant)) return out_of_memory(p.problem);
    } else {
      u32 colon = none;
      Piece ty;
      if (element == Element::NamedField && !expect(r, ':', colon, "`:`")) return false;
      if (!parse_run(r, Run::Type, ty)) return false;
      if (!p.fields.push(Field{ident, attrs, ty})) return out_of_memory(p.problem);
    }
    u32 comma = none;
    if (!at_end(r) && !expect(r, ',', comma, "`,`")) return false;
  }
  list.count = (element == Element::Variant ? p.variants.size() : p.fields.size()) - list.first;
  leave(r, group, outer);
  return true;
}

}  // namespace

// item: outer-attrs visibility ('struct' | 'enum' | 'union') identifier generics body
// struct-body: tuple-fields where-clause? ';'
//            | where-clause? (';' | named-fields)
// enum-body: where-clause? variants
// union-body: where-clause? named-fields
bool parse_item(Parser& p, Item& item) {
  Reader r{p, p.tape.tokens.data(), 0, p.tape.tokens.size() - 1};
  r.pos = settle(r, 0);
  u32 vis = none;
  if (!parse_attributes(r, item.attrs) || !parse_visibility(r, vis)) return false;
  const char* const kinds[] = {"struct", "enum", "union"};
  u32 keyword = none;
  for (u32 k = 0; k < 3 && keyword == none; ++k) {
    keyword = take_word(r, kinds[k]);
    item.kind = static_cast<ItemKind>(k);
  }
  if (keyword == none) return expected(r, "`struct`, `enum` or `union`");
  item.range.first = first_span(p, item.attrs, r.t[vis != none ? vis : keyword].span);
  if (!parse_ident(r, item.ident) || !parse_generics(r, item.generics)) return false;
  const bool is_struct = item.kind == ItemKind::Struct;
  u32 body = is_struct ? peek_group(r, Delimiter::Parenthesis) : none;
  if (body != none) {
    item.fields.kind = FieldsKind::Unnamed;
    if (!parse_list(r, body, Element::TupleField, item.fields.list) ||
        !parse_where_clause(r, item.generics) || !expect(r, ';', body, "`;`"))
      return false;
  } else {
    if (!parse_where_clause(r, item.generics)) return false;
    if (is_struct) body = take(r, ';');
    if (body == none) {
      body = peek_group(r, Delimiter::Brace);
      if (body == none) {
        return expected(r, !is_struct                           ? "`{`"
                           : item.generics.where_token != none ? "`{` or `;`"
                                                               : "`where`, `{`, `(` or `;`");
      }
      const bool is_enum = item.kind == ItemKind::Enum;
      if (!is_enum) item.fields.kind = FieldsKind::Named;
      if (!parse_list(r, body, is_enum ? Element::Variant : Element::NamedField,
                      is_enum ? item.variants : item.fields.list))
        return false;
    }
  }
  item.range.last = r.t[body].span;
  // Nothing after the item.
  return at_end(r) || expected(r, nullptr);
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
    Reader r{p, p.tape.tokens.data(), 0, 0};
    enter(r, attr.args);
    literal = peek(r, a_literal);
    const StringValue read =
        literal == none ? StringValue::NotAString : string_value(p.tape.text(literal), value);
    if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
    if (read == StringValue::NotAString) return expected(r, "string literal");
    step_over(r, literal);
    return at_end(r) || expected(r, nullptr);
  }
  const bool path = attr.kind == MetaKind::Path;
  const Span first = p.tape[path ? p.index(attr.path, 0) : attr.eq].span;
  const Span last = p.tape[path ? p.index(attr.path, attr.path.count - 1) : attr.eq].span;
  set_error(p.problem, path ? no_arguments_prefix : no_parentheses_prefix,
            attr.style == AttrStyle::Inner ? Text("#![") : Text("#["), {first, last});
  if (p.problem.is_failure()) return false;
  // `::` before every segment but a first written without one, then `(...)]`.
  String& out = p.problem.message;
  bool ok = true;
  for (u32 i = 0; i < attr.path.count; ++i)
    ok = ok && ((i == 0 && !attr.leading_colon) || out.add("::")) &&
         out.add(p.tape.text(p.index(attr.path, i)));
  return ok && out.add("(...)]") ? false : out_of_memory(p.problem);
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
