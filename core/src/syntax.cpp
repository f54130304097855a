// The item parser: a reader over the tape, the few functions that look at
// tokens, and the grammar of structs, enums and unions, their attributes,
// visibility, generics, where clauses, fields and variants.
//
// The compiler hands a derive only items that parse, so types, bounds and
// expressions are not modelled: each is a run of trees up to where it ends.
// Each parse function moves the reader past what it read. The first error
// met goes to the parser's problem and stops the reader where it is: it sees
// the end of everything from then on, and no later error replaces the first,
// so a parse function neither returns nor checks a result; parse_item tells
// at the end. Backtracking is going back to the old position. The parser is
// compiled unoptimised, where every call, every argument and every test of a
// result is code: few functions, with few arguments, cost the least.
#include "syntax.hpp"

#include "invariant.hpp"

namespace tolvane {
namespace {

// The parser and a position on the tape, bounded by the End entry of one
// group (the scope), whose span is what the end of the scope reads as.
// None-delimited groups (macro_rules! fragments) are transparent to what the
// reader sees here (`at`, `c`), and opaque to the walk of a run, which sees
// one as one tree (`pos`); an empty one (an empty `vis` fragment) is not seen
// at all. Inside the scope the only End entries the reader meets are those
// of None groups it looked through; leaving one is stepping over its End.
// Every move goes through go(), which settles the position and classifies
// what is there once, so that the grammar tests a character, not a call.
struct Reader {
  Parser& p;
  const Token* t;  // the tape's entries, indexed directly
  u32 pos;         // the tree here, past End entries and empty None groups
  u32 scope;
  u32 at;  // the token here, None groups looked through; `scope` at the end
  char c;  // what `at` is: its punctuation, an_ident, a_literal or its opening delimiter; 0 at the end
};

// What `c` holds besides a punctuation character or `(`, `{`, `[` (a
// delimited group): letters, which no punctuation is.
constexpr char an_ident = 'i';
constexpr char a_literal = 'l';

// Whether an error (or a failure) stopped the reader.
bool stopped(const Reader& r) { return r.p.problem.kind != ProblemKind::None; }

bool is_none_group(const Token& t) {
  return t.kind == Kind::Group && t.delimiter == Delimiter::None;
}

// `i`, or past the End entries and empty None groups there; with `look`,
// into the other None groups there too.
u32 settle(const Reader& r, u32 i, bool look) {
  while (i != r.scope) {
    const Token& here = r.t[i];
    if (here.kind == Kind::End)
      ++i;
    else if (!is_none_group(here))
      break;
    else if (here.end == i + 1)
      i += 2;
    else if (look)
      ++i;
    else
      break;
  }
  return i;
}

// To `i`, settled, looking through the None groups there; nowhere once
// stopped.
void go(Reader& r, u32 i) {
  if (stopped(r)) return;
  r.pos = i = settle(r, i, false);
  r.at = i = settle(r, i, true);
  // Indexed by Kind: a group's is its delimiter's, a punctuation's its own.
  constexpr char classes[] = {0, an_ident, 0, a_literal, 0};
  const Token& t = r.t[i];
  r.c = i == r.scope            ? 0
        : t.kind == Kind::Punct ? t.ch
        : t.kind == Kind::Group ? "({["[static_cast<u8>(t.delimiter)]
                                : classes[static_cast<u8>(t.kind)];
}

// Past the tree at `i`, a tree of the scope.
void step(Reader& r, u32 i) {
  const Token& t = r.t[i];
  go(r, (t.kind == Kind::Group ? t.end : i) + 1);
}

// Into the group at `group`; returns the scope to leave() to.
u32 enter(Reader& r, u32 group) {
  TOLVANE_ASSERT(r.t[group].kind == Kind::Group);
  const u32 outer = r.scope;
  r.scope = r.t[group].end;
  go(r, group + 1);
  return outer;
}

// Back out of the group entered, past it.
void leave(Reader& r, u32 group, u32 outer) {
  r.scope = outer;
  step(r, group);
}

// The token here when it is `what`, and past it; or `none`.
u32 take(Reader& r, char what) {
  const u32 i = r.at;
  if (r.c != what) return none;
  step(r, i);
  return i;
}

// The place, from 1, of the identifier here among `words`, each written in
// backticks, one after another (keywords are identifiers); 0 when it is
// none of them.
u32 word_at(const Reader& r, const char* words) {
  if (r.c != an_ident) return 0;
  const Text text = r.p.tape.text(r.at);
  for (u32 k = 1; *words != 0; ++k) {
    const char* word = words + 1;
    usize n = 0;
    while (word[n] != '`') ++n;
    if (n == text.size && compare_bytes(word, text.data, n) == 0) return k;
    words = word + n + 1;
  }
  return 0;
}

// The identifier here when it is one of `words`, and past it; or `none`.
u32 take_word(Reader& r, const char* words) {
  return word_at(r, words) != 0 ? take(r, an_ident) : none;
}

// The punctuation `first` joint with a `second` after it (`->`, `::`), or a
// lifetime (`'` and an identifier, `second` an_ident, whatever the spacing).
bool pair(const Reader& r, char first, char second) {
  if (r.c != first) return false;
  Reader rest = r;
  step(rest, r.at);
  return (second == an_ident || r.t[r.at].spacing == Spacing::Joint) && rest.c == second;
}

// `::`, whose two tokens are dropped.
bool take_path_sep(Reader& r) {
  if (!pair(r, ':', ':')) return false;
  step(r, r.at);
  step(r, r.at);
  return true;
}

// The error `first` `second` spanned at the token `i`, unless the reader
// stopped already; stops it. False, for the caller to return.
bool error_at(Reader& r, u32 i, Text first, Text second) {
  SpanRange range;
  range.first = range.last = r.t[i].span;
  if (!stopped(r)) set_error(r.p.problem, first, second, range);
  r.c = 0;
  return false;
}

// "expected WHAT" at the token here, or "unexpected end of input, expected
// WHAT" at the end of the scope; with WHAT null, "unexpected token".
bool expected(Reader& r, const char* what) {
  usize n = 0;
  while (what != nullptr && what[n] != 0) ++n;
  return error_at(r, r.at,
                  what == nullptr ? Text(unexpected_token_message)
                  : r.c == 0      ? end_of_input_prefix
                                  : expected_prefix,
                  Text(what, n));
}

// take(), or "expected WHAT".
u32 expect(Reader& r, char ch, const char* what) {
  const u32 i = take(r, ch);
  if (i == none) expected(r, what);
  return i;
}

// Out of memory: the failure, and the reader stopped.
void lost(Reader& r) {
  out_of_memory(r.p.problem);
  r.c = 0;
}

// Pushes a tree as a ref of the piece being read.
void keep(Reader& r, TreeRef ref) {
  if (!r.p.refs.push(ref)) lost(r);
}

Piece piece_from(const Parser& p, u32 first) { return Piece{first, p.refs.size() - first}; }

// The span of the tree `k` of a piece.
Span span_of(const Parser& p, const Piece& piece, u32 k) { return p.tape[p.index(piece, k)].span; }

// Keywords of every edition, strict and reserved, and `_`: none of them names
// an item, a field, a variant or a parameter. Those that only later editions
// reserve (`async`, `await`, `dyn`, `try`) are left out: a derive can only
// receive them unraw from a 2015 crate, where they are ordinary names.
// Indexed by length: the keywords of length n, each in backticks as the
// error quotes it, n + 2 characters apart, so that a name is compared with
// those of its length only.
constexpr const char* keywords[] = {
    "",
    "`_`",
    "`as``do``fn``if``in`",
    "`box``for``let``mod``mut``pub``ref``use`",
    "`else``enum``impl``loop``move``priv``self``Self``true``type`",
    "`break``const``crate``false``final``macro``match``super``trait``where``while``yield`",
    "`become``extern``return``static``struct``typeof``unsafe`",
    "`unsized``virtual`",
    "`abstract``continue``override`"};

// An identifier that is not a keyword: the name of an item, a field, a
// variant or a generic parameter. With `name`, it is pushed as that piece.
void parse_ident(Reader& r, u32& ident, Piece* name = nullptr) {
  if (r.c != an_ident) {
    expected(r, "identifier");
    return;
  }
  const Text text = r.p.tape.text(r.at);
  const usize n = text.size;
  for (const char* k = n < sizeof keywords / sizeof keywords[0] ? keywords[n] : ""; *k != 0;
       k += n + 2)
    if (compare_bytes(k + 1, text.data, n) == 0) {
      error_at(r, r.at, found_keyword_prefix, Text(k, n + 2));
      return;
    }
  ident = take(r, an_ident);
  if (name == nullptr) return;
  *name = Piece{r.p.refs.size(), 1};
  keep(r, ident);
}

// A lifetime's two tokens, pushed as refs; only where pair(r, '\'', an_ident).
void take_lifetime(Reader& r, Piece& out) {
  out = Piece{r.p.refs.size(), 2};
  keep(r, take(r, '\''));
  keep(r, take(r, an_ident));
}

// ---- runs: types, bounds, expressions

// What ends a run of trees.
enum class Run : u8 { Type, Bounds, LifetimeBounds, ForLifetimes, Expr, ParamDefault };

// Indexed by Run: the punctuation (or `{`, a brace group) that ends a run at
// the top level; in bounds, a `+` ends a bound.
constexpr const char* run_ends[] = {">,;=:{", ">,;=:{+", ">,;=:{+", "", ",", ",>"};

// Makes the last tree read alone when it is a punctuation.
void make_alone(Reader& r) {
  TreeRef& last = r.p.refs.back();
  if (r.t[last.index()].kind == Kind::Punct) last = TreeRef::alone(last.index());
}

// type, bound: trees up to the next top-level `,`, `;`, `=`, `:` (not of
// `::`), `>` (not of `->`), brace group, or in a bound `+`; `<`...`>` nest.
// bounds: (bound ('+' bound)* '+'?)?
// lifetime-bounds: (lifetime ('+' lifetime)* '+'?)?
// expression: trees up to the next top-level `,` (or, in a parameter
// default, `>`). Angles nest only where a path takes generic arguments, after
// `::` (a turbofish) and at the start (`<T as Trait>::X`); elsewhere `<` and
// `>` compare and shift.
// for-lifetimes: `<` ... `>`, through the `>` that closes the first `<`.
//
// The trees are pushed as refs, and in bounds each `+`, so that the piece is
// the bounds as written. A type, bound or expression is copied to other
// places (an impl header, a where clause): its last punctuation is alone
// there. Returns the first tree of the first bound that is not a lifetime
// (a trait's), or `none`.
u32 parse_run(Reader& r, Run run, Piece& out) {
  Parser& p = r.p;
  const u32 first = p.refs.size();
  const bool expr = run >= Run::Expr;
  const bool lifetimes = run == Run::ForLifetimes;
  const bool bounds = run == Run::Bounds || run == Run::LifetimeBounds;
  u32 depth = 0;
  u32 trait = none;
  bool fresh = true;  // nothing of the run, or of this bound, read yet
  bool after_path_sep = false;
  while (r.c != 0) {
    // The tree here as a run sees it: a None group is none of these.
    const char ch = r.at == r.pos ? r.c : 0;
    const bool paired = ch != 0 && !lifetimes && (pair(r, '-', '>') || pair(r, ':', ':'));
    if (!paired && depth == 0 && ch != 0) {
      const char* end = run_ends[static_cast<u8>(run)];
      while (*end != 0 && *end != ch) ++end;
      if (*end != 0) {
        if (ch != '+' || fresh) {
          if (ch == '+') expected(r, "bound");
          break;
        }
        // A `+` after a bound.
        make_alone(r);
        keep(r, r.pos);
        step(r, r.pos);
        fresh = true;
        continue;
      }
    }
    const bool opens_path = after_path_sep || fresh;
    if (fresh && bounds && trait == none) {
      // A lifetime, a None group of one looked into (a group is empty when
      // its End follows it).
      const Token* t = r.t + r.pos;
      while (is_none_group(*t) && t[1].kind != Kind::End) ++t;
      if (!(t->kind == Kind::Punct && t->ch == '\'')) trait = r.pos;
    }
    fresh = false;
    after_path_sep = false;
    if (paired) {
      // Both characters, as one step.
      after_path_sep = ch == ':';
      keep(r, r.pos);
      step(r, r.pos);
    } else if (ch == '<' && (!expr || depth > 0 || opens_path)) {
      ++depth;
    } else if (ch == '>' && depth > 0) {
      --depth;
    }
    keep(r, r.pos);
    step(r, r.pos);
    if (lifetimes && depth == 0) break;
  }
  if (depth > 0)
    expected(r, "`>`");
  else if (fresh && !bounds)
    expected(r, run == Run::Type ? "type" : "expression");
  else if (!lifetimes && !fresh && p.refs.size() > first)
    make_alone(r);
  out = piece_from(p, first);
  if (run == Run::LifetimeBounds && trait != none) error_at(r, trait, expected_prefix, "lifetime");
  return trait;
}

// ---- attributes and visibility

// mod-path: '::'? identifier ('::' identifier)*
void parse_mod_path(Reader& r, bool& leading_colon, Piece& path) {
  leading_colon = take_path_sep(r);
  const u32 first = r.p.refs.size();
  do {
    if (r.c != an_ident)
      expected(r, "identifier");
    else
      keep(r, take(r, an_ident));
  } while (take_path_sep(r));
  path = piece_from(r.p, first);
}

// outer-attrs: ('#' '!'? '[' meta ']')*
// meta: path (delimited-group | '=' expression)?
// With `tokens`, the attributes are read for their tokens only, which are
// pushed as that one piece, and kept nowhere else.
void parse_attributes(Reader& r, Slice& out, Piece* tokens = nullptr) {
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
    const u32 bracket = r.at;
    if (r.c != '[') {
      expected(r, "`[`");
      break;
    }
    const u32 outer = enter(r, bracket);
    const u32 mark = p.refs.size();
    parse_mod_path(r, attr.leading_colon, attr.path);
    if (r.c != 0) {
      // A group, or `=` and every tree after it; nothing else, nothing more.
      const bool group = r.c == '(' || r.c == '[' || r.c == '{';
      attr.args = group ? take(r, r.c) : none;
      attr.eq = group ? none : take(r, '=');
      attr.kind = group ? MetaKind::List : MetaKind::NameValue;
      const u32 first = p.refs.size();
      for (; attr.eq != none && r.c != 0; step(r, r.pos)) keep(r, r.pos);
      attr.value = piece_from(p, first);
      if (attr.eq != none && attr.value.count == 0) expected(r, "expression");
      if (r.c != 0) expected(r, nullptr);
    }
    leave(r, bracket, outer);
    if (tokens != nullptr) p.refs.shrink(mark);
    const u32 first = p.refs.size();
    keep(r, pound);
    if (bang != none) keep(r, bang);
    keep(r, bracket);
    attr.tokens = piece_from(p, first);
    if (tokens == nullptr && !stopped(r) && !p.attrs.push(attr)) lost(r);
  }
  out.count = p.attrs.size() - out.first;
  if (tokens != nullptr) *tokens = piece_from(p, all);
}

// visibility: 'pub' ('(' restriction ')')? | 'crate' (not followed by '::') | nothing
// restriction: 'crate' | 'self' | 'super' | 'in' mod-path
// Anything else inside the parentheses is no restriction: in `pub (u8, u8)`
// they are a tuple field's type. Returns the visibility's first token, or
// `none` when there is none.
u32 parse_visibility(Reader& r) {
  u32 back = r.pos;
  u32 first = take_word(r, "`pub`");
  if (first == none) {
    first = take_word(r, "`crate`");
    if (first != none && pair(r, ':', ':')) {
      first = none;
      go(r, back);
    }
    return first;
  }
  back = r.pos;
  const u32 group = r.at;
  if (r.c != '(') return first;
  const u32 outer = enter(r, group);
  bool restricted = true;
  if (take_word(r, "`in`") != none) {
    bool leading = false;
    Piece path;
    const u32 mark = r.p.refs.size();
    parse_mod_path(r, leading, path);
    r.p.refs.shrink(mark);
    if (r.c != 0) expected(r, nullptr);
  } else {
    restricted = take_word(r, "`crate``self``super`") != none && r.c == 0;
  }
  leave(r, group, outer);
  if (!restricted) go(r, back);
  return first;
}

// ---- lists: generics, where clauses, fields, variants

// The first span of a node that starts with its attributes.
Span first_span(const Parser& p, Slice attrs, Span otherwise) {
  return attrs.count == 0 ? otherwise : span_of(p, p.attrs[attrs.first].tokens, 0);
}

// What a comma-separated list holds.
enum class Element : u8 { Param, Predicate, NamedField, TupleField, Variant };

// Whether the list ends here: at the `>` of generics, at the body after a
// where clause (`{...}`, or `;` after a unit or tuple struct), at the end of
// the group of fields or variants; or where the reader stopped.
bool list_end(const Reader& r, Element element) {
  if (element == Element::Param) return r.c == '>' || stopped(r);
  return r.c == 0 || (element == Element::Predicate && (r.c == ';' || r.c == '{'));
}

// The size of the array that the list's elements go to, one an element.
u32 list_size(const Parser& p, Element element) {
  return element == Element::Param       ? p.params.size()
         : element == Element::Predicate ? p.predicates.size()
         : element == Element::Variant   ? p.variants.size()
                                         : p.fields.size();
}

// The list of `element`s here, or, with a `group`, in the group at `group`,
// each followed by `,` but the last, whose `,` is optional:
// generic-param: outer-attrs (lifetime-param | const-param | type-param)
// lifetime-param: lifetime (':' lifetime-bounds)?
// const-param: 'const' identifier ':' type ('=' expression)?
// type-param: identifier (':' bounds)? ('=' type)?
// lifetime-predicate: lifetime ':' lifetime-bounds
// type-predicate: ('for' '<' ... '>')? type ':' bounds
// named-field: outer-attrs visibility identifier ':' type
// tuple-field: outer-attrs visibility type
// variant: outer-attrs visibility identifier ('{' named-fields '}' | '(' tuple-fields ')')? ('=' expression)?
// A variant's visibility is accepted and dropped, as the compiler rejects it
// later. The fields of each variant are read before the variant is kept, so
// that the fields of one variant are one slice.
void parse_list(Reader& r, u32 group, Element element, Slice& list) {
  Parser& p = r.p;
  const u32 outer = group != none ? enter(r, group) : none;
  list = Slice{list_size(p, element), 0};
  const bool is_param = element == Element::Param;
  const bool is_pred = element == Element::Predicate;
  const bool is_variant = element == Element::Variant;
  const bool is_field = !is_variant && element >= Element::NamedField;
  while (!list_end(r, element)) {
    // The element read; a predicate's bounded type is its `ty`.
    GenericParam param{};
    Slice attrs{};
    if (is_param) {
      parse_attributes(r, attrs, &param.attrs);
    } else if (!is_pred) {
      parse_attributes(r, attrs);
      parse_visibility(r);
    }
    const u32 head = r.at;
    const bool lifetime = (is_param || is_pred) && pair(r, '\'', an_ident);
    Piece for_lifetimes{};
    u32 bare_ident = none;
    if (lifetime) {
      param.kind = GenericParamKind::Lifetime;
      take_lifetime(r, is_param ? param.name : param.ty);
    } else if (is_pred) {
      const u32 first = p.refs.size();
      for_lifetimes.first = first;
      const u32 back = r.pos;
      const u32 for_token = take_word(r, "`for`");
      if (for_token != none && r.c == '<') {
        keep(r, for_token);
        parse_run(r, Run::ForLifetimes, for_lifetimes);
        for_lifetimes = piece_from(p, first);
      } else {
        go(r, back);
      }
      parse_run(r, Run::Type, param.ty);
      // A None group is a fragment of any type, so never a bare identifier.
      if (param.ty.count == 1 && r.t[p.index(param.ty, 0)].kind == Kind::Ident)
        bare_ident = p.index(param.ty, 0);
    } else if (element != Element::TupleField) {
      if (is_param && word_at(r, "`const`") != 0) {
        param.const_token = take(r, an_ident);
        param.kind = GenericParamKind::Const;
      }
      parse_ident(r, param.ident, is_param ? &param.name : nullptr);
    }
    const bool is_const = param.kind == GenericParamKind::Const;
    if (is_param && !is_const)
      param.colon = take(r, ':');
    else if (element != Element::TupleField && !is_variant)
      param.colon = expect(r, ':', "`:`");
    if (param.colon != none && !is_const && (is_param || is_pred))
      param.trait_bound =
          parse_run(r, lifetime ? Run::LifetimeBounds : Run::Bounds, param.bounds) != none;
    if (is_const || is_field) parse_run(r, Run::Type, param.ty);
    const Span ident_span = r.t[head].span;
    Variant variant{attrs, param.ident, {}, {first_span(p, attrs, ident_span), ident_span}};
    const u32 fields = r.at;
    const bool named = r.c == '{';
    if (is_variant && (named || r.c == '(')) {
      variant.fields.kind = named ? FieldsKind::Named : FieldsKind::Unnamed;
      parse_list(r, fields, named ? Element::NamedField : Element::TupleField,
                 variant.fields.list);
      variant.range.last = r.t[fields].span;
    }
    if ((is_variant || (is_param && !lifetime)) && take(r, '=') != none) {
      Piece value;  // a parameter's default, or a discriminant
      parse_run(r, is_variant ? Run::Expr : is_const ? Run::ParamDefault : Run::Type, value);
      if (value.count != 0) variant.range.last = span_of(p, value, value.count - 1);
    }
    param.comma = take(r, ',');
    const bool pushed =
        is_param   ? p.params.push(param)
        : is_pred  ? p.predicates.push(WherePredicate{lifetime, for_lifetimes, param.ty,
                                                      bare_ident, param.colon, param.bounds,
                                                      param.trait_bound, param.comma})
        : is_field ? p.fields.push(Field{param.ident, attrs, param.ty})
                   : p.variants.push(variant);
    if (!pushed) lost(r);
    ++list.count;
    if (param.comma == none && !list_end(r, element))
      expected(r, is_param ? "`,` or `>`" : "`,`");
  }
  if (group != none) leave(r, group, outer);
}

// where-clause: 'where' (where-predicate (',' where-predicate)* ','?)?
void parse_where_clause(Reader& r, Generics& generics) {
  generics.where_token = take_word(r, "`where`");
  if (generics.where_token != none) parse_list(r, none, Element::Predicate, generics.predicates);
}

}  // namespace

// item: outer-attrs visibility ('struct' | 'enum' | 'union') identifier generics body
// struct-body: tuple-fields where-clause? ';'
//            | where-clause? (';' | named-fields)
// enum-body: where-clause? variants
// union-body: where-clause? named-fields
bool parse_item(Parser& p, Item& item) {
  Reader r{p, p.tape.tokens.data(), 0, p.tape.tokens.size() - 1, 0, 0};
  go(r, 0);
  parse_attributes(r, item.attrs);
  const u32 vis = parse_visibility(r);
  const u32 keyword = r.at;
  const u32 kind = word_at(r, "`struct``enum``union`");
  if (kind == 0) return expected(r, "`struct`, `enum` or `union`");
  item.kind = static_cast<ItemKind>(kind - 1);
  step(r, keyword);
  item.range.first = first_span(p, item.attrs, r.t[vis != none ? vis : keyword].span);
  parse_ident(r, item.ident);
  Generics& generics = item.generics;
  generics.lt = take(r, '<');
  if (generics.lt != none) {
    parse_list(r, none, Element::Param, generics.params);
    generics.gt = take(r, '>');
  }
  const bool is_struct = item.kind == ItemKind::Struct;
  u32 body = r.at;
  if (is_struct && r.c == '(') {
    item.fields.kind = FieldsKind::Unnamed;
    parse_list(r, body, Element::TupleField, item.fields.list);
    parse_where_clause(r, generics);
    body = r.at;
    expect(r, ';', "`;`");
  } else {
    parse_where_clause(r, generics);
    body = r.at;
    if (is_struct && take(r, ';') != none) {
    } else if (r.c != '{') {
      expected(r, !is_struct                      ? "`{`"
                  : generics.where_token != none ? "`{` or `;`"
                                                 : "`where`, `{`, `(` or `;`");
    } else {
      const bool is_enum = item.kind == ItemKind::Enum;
      if (!is_enum) item.fields.kind = FieldsKind::Named;
      parse_list(r, body, is_enum ? Element::Variant : Element::NamedField,
                 is_enum ? item.variants : item.fields.list);
    }
  }
  item.range.last = r.t[body].span;
  // Nothing after the item.
  return r.c == 0 ? !stopped(r) : expected(r, nullptr);
}

bool error_spanned(Parser& p, const SpanRange& range, Text message) {
  return set_error(p.problem, message, "", range);
}

SpanRange attribute_range(const Parser& p, const Attribute& attr) {
  const Piece& t = attr.tokens;
  return {span_of(p, t, 0), span_of(p, t, t.count - 1)};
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
    Reader r{p, p.tape.tokens.data(), 0, 0, 0, 0};
    enter(r, attr.args);
    literal = r.c == a_literal ? r.at : none;
    const StringValue read =
        literal == none ? StringValue::NotAString : string_value(p.tape.text(literal), value);
    if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
    if (read == StringValue::NotAString) return expected(r, "string literal");
    step(r, literal);
    return r.c == 0 || expected(r, nullptr);
  }
  const Piece& path = attr.path;
  const bool bare = attr.kind == MetaKind::Path;
  SpanRange at{};
  if (bare)
    at = {span_of(p, path, 0), span_of(p, path, path.count - 1)};
  else
    at.first = at.last = p.tape[attr.eq].span;
  const bool inner = attr.style == AttrStyle::Inner;
  set_error(p.problem, bare ? no_arguments_prefix : no_parentheses_prefix,
            Text(inner ? "#![" : "#[", inner ? 3 : 2), at);
  // `::` before every segment but a first written without one, and, for a
  // last step past the segments, `(...)]`.
  String& out = p.problem.message;
  for (u32 i = 0; i <= path.count && !p.problem.is_failure(); ++i)
    if (((i > 0 || attr.leading_colon) && !out.add(i < path.count ? Text("::") : Text("(...)]"))) ||
        (i < path.count && !out.add(p.tape.text(p.index(path, i)))))
      out_of_memory(p.problem);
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
