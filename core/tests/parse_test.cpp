// The item parser: items in token notation, their renderings and shapes out;
// node spans; parse errors with their messages and spans; the single-string
// attribute argument; None-delimited groups; nesting and size limits.
//
// Messages are written out here rather than taken from the parser's
// constants, so that a changed text shows up as a failing row.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_tokens.hpp"
#include "tolvane/quote.hpp"
#include "tolvane/syntax.hpp"
#include "tolvane/token.hpp"

namespace tolvane {
namespace {

using test::nth_span;
using test::tokens;

// The tokens of `notation` with each `$` replaced by the next argument, every
// token numbered like tokens() numbers them (None groups included).
template <class... Args>
TokenStream numbered(std::string_view notation, const Args&... args) {
  TokenStream out;
  quote(out, notation, args...);
  std::uint32_t next = first_input_span_id;
  // Inserted arguments arrive with call-site spans from none_group() and literal(). Numbering
  // after the substitution gives them input positions, so nth_span() finds an inserted token just
  // like one written in the notation.
  test::number_spans(out, next);
  return out;
}

TokenTree none_group(std::string_view notation) {
  TokenStream inner;
  quote(inner, notation);
  return Group{Delimiter::None, std::move(inner), Span::call_site()};
}

TokenTree literal(std::string_view repr) { return Literal{std::string(repr), Span::call_site()}; }

Item parsed(const TokenStream& input) {
  // A parse error is recorded without ending the test, and a default Item is returned so that the
  // remaining rows still run. Callers that index into the item therefore check sizes first.
  Result<Item> item = parse_item(input);
  if (!item.ok()) ADD_FAILURE() << to_string(input) << ": parse error: " << item.error().message;
  return item.ok() ? std::move(item).value() : Item{};
}

Item parsed(std::string_view notation) { return parsed(tokens(notation)); }

// Renders the parameters as they stand after `impl`: attributes and bounds stay and defaults go,
// so `const N : usize = 3` becomes `const N : usize`.
std::string impl_generics(const Item& item) {
  TokenStream out;
  append_impl_generics(out, item.generics);
  return to_string(out);
}

// Renders the parameters as arguments of the type, by name only: `'a , T : Clone + 'a , const N :
// usize` becomes `'a , T , N`.
std::string ty_generics(const Item& item) {
  TokenStream out;
  append_ty_generics(out, item.generics);
  return to_string(out);
}

// A missing clause gives an empty string, so the text alone does not tell it from a clause that
// renders nothing, such as the one in `struct S where ;`.
std::string where_clause(const Item& item) {
  TokenStream out;
  if (item.generics.where_clause) append_where_clause(out, *item.generics.where_clause);
  return to_string(out);
}

// `{a: u8 ; [pub] b: T}`, `([pub] u8)` or `unit`: a visibility in brackets.
std::string shape(const Fields& fields) {
  // Unit is answered before a bracket is chosen, which keeps `struct S ;` apart from `struct S {
  // }` and `struct S ( ) ;`; those give "{}" and "()".
  if (fields.kind == FieldsKind::Unit) return "unit";
  const bool named = fields.kind == FieldsKind::Named;
  std::string out = named ? "{" : "(";
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    const Field& field = fields.fields[i];
    if (i > 0) out += " ; ";
    if (!field.attrs.empty()) out += to_string(field.attrs) + " ";
    if (!field.vis.empty()) out += "[" + to_string(field.vis) + "] ";
    // Tuple fields have no identifier, so only their type is printed after the optional attributes
    // and visibility.
    if (field.ident) out += field.ident->text + ": ";
    out += to_string(field.ty);
  }
  return out + (named ? "}" : ")");
}

// `A ; B(u8) = 1 ; C{x: u8}`.
std::string shape(const std::vector<Variant>& variants) {
  std::string out;
  for (const Variant& variant : variants) {
    if (!out.empty()) out += " ; ";
    out += variant.ident.text;
    // A unit variant prints its name alone; calling shape() for its fields would add the word
    // "unit" to it. Attributes and visibility of a variant are not part of this text, so `pub D`
    // shows as "D".
    if (variant.fields.kind != FieldsKind::Unit) out += shape(variant.fields);
    if (!variant.discriminant.empty()) out += " = " + to_string(variant.discriminant);
  }
  return out;
}

// Structs and unions both go through their fields. An enum goes through its variants, so an enum
// without variants gives an empty string.
std::string shape(const Item& item) {
  return item.kind == ItemKind::Enum ? shape(item.variants) : shape(item.fields);
}

// One input with its three expected renderings. An empty string means that nothing at all is
// written, so `struct S < > ;` must not leave an empty pair of angle brackets behind.
struct Rendering {
  std::string_view input;
  std::string_view impl;
  std::string_view ty;
  std::string_view where;
};

// A comma travels with its parameter when lifetimes move to the front. In `< T , 'a >` T owns the
// only comma and ends up last with it, while 'a has none and gets a made one, which yields `< 'a ,
// T , >`.
TEST(Parse, GenericsAndWhereClauseRender) {
  const Rendering rows[] = {
      {"struct S ;", "", "", ""},
      {"struct S < > ;", "", "", ""},
      {"struct S < T > ;", "< T >", "< T >", ""},
      {"struct S < 'a , T : Clone + 'a = String , const N : usize = 3 > ;",
       "< 'a , T : Clone + 'a , const N : usize >", "< 'a , T , N >", ""},
      // Lifetimes move to the front; a comma is made where one is missing.
      {"struct S < T , 'a > ;", "< 'a , T , >", "< 'a , T , >", ""},
      {"struct S < T , U , 'a , 'b : 'a , > ;", "< 'a , 'b : 'a , T , U , >",
       "< 'a , 'b , T , U , >", ""},
      {"struct S < 'a : 'b + 'c , 'b , 'c , > ;", "< 'a : 'b + 'c , 'b , 'c , >",
       "< 'a , 'b , 'c , >", ""},
      {"struct S < # [ cfg ( x ) ] T : ? Sized , # [ a ] const N : usize = { 1 + 2 } > ;",
       "< # [ cfg ( x ) ] T : ? Sized , # [ a ] const N : usize >", "< T , N >", ""},
      {"struct S < T : > ;", "< T >", "< T >", ""},
      {"struct S < T : Clone + > ;", "< T : Clone + >", "< T >", ""},
      {"struct S < T : for < 'a > Fn ( & 'a T ) -> U , U : Fn ( A ) -> B > ;",
       "< T : for < 'a > Fn ( & 'a T ) -> U , U : Fn ( A ) -> B >", "< T , U >", ""},
      {"struct S < T : ( Trait ) + ~ const Other + 'a + Send > ;",
       "< T : ( Trait ) + ~ const Other + 'a + Send >", "< T >", ""},
      {"struct S < T : Iterator < Item = Vec < u8 >> , U = Vec < Vec < u8 >> > ;",
       "< T : Iterator < Item = Vec < u8 >> , U >", "< T , U >", ""},
      {"struct S < const N : usize = { N > 1 } , const M : bool = true > ;",
       "< const N : usize , const M : bool >", "< N , M >", ""},
      // Where clauses, trailing separators kept.
      {"struct S < T > where T : Clone , ;", "< T >", "< T >", "where T : Clone ,"},
      {"struct S where ;", "", "", ""},
      {"struct S < T > where < T as Trait > :: X : Debug , T :: Item : Send + , "
       "& 'a T : Sized , [ T ; 3 ] : Copy , ( T , U ) : Eq , fn ( T ) -> U : Copy , "
       "dyn Trait : Any , Vec < T > : Clone { }",
       "< T >", "< T >",
       "where < T as Trait > :: X : Debug , T :: Item : Send + , & 'a T : Sized , "
       "[ T ; 3 ] : Copy , ( T , U ) : Eq , fn ( T ) -> U : Copy , dyn Trait : Any , "
       "Vec < T > : Clone"},
      {"struct S < 'a , 'b > where 'a : 'b + , for < 'c > & 'c T : Trait < 'c > , T : ;",
       "< 'a , 'b >", "< 'a , 'b >", "where 'a : 'b + , for < 'c > & 'c T : Trait < 'c > , T :"},
      {"struct S < T > where T : :: core :: fmt :: Debug ;", "< T >", "< T >",
       "where T : :: core :: fmt :: Debug"},
      {"struct S < T > ( T ) where T : Clone ;", "< T >", "< T >", "where T : Clone"},
      {"enum E < T > where T : Clone { A }", "< T >", "< T >", "where T : Clone"},
      {"union U < T > where T : Copy { a : T }", "< T >", "< T >", "where T : Copy"},
  };
  // Some rows depend on how `>` is counted. In `Iterator < Item = Vec < u8 >> , U` the `>>` closes
  // two levels, so the comma after it separates parameters. The `>` of `->` closes nothing, and
  // the one in `{ N > 1 }` is hidden inside a group.
  for (const Rendering& row : rows) {
    const Item item = parsed(row.input);
    EXPECT_EQ(impl_generics(item), row.impl) << row.input;
    EXPECT_EQ(ty_generics(item), row.ty) << row.input;
    EXPECT_EQ(where_clause(item), row.where) << row.input;
  }
}

// Rendered tokens must carry the spans of the input tokens they came from, so that diagnostics on
// generated code can point at the user's source.
TEST(Parse, RenderingsKeepTheWrittenTokens) {
  const TokenStream input = tokens("struct S < 'a , T : Clone > where T : 'a ;");
  const Item item = parsed(input);
  TokenStream impl;
  append_impl_generics(impl, item.generics);
  // < ' a , T : Clone > are tokens 2 to 9 of the input.
  ASSERT_EQ(impl.size(), 8u);
  // A lifetime is two tokens, the quote and the name. The parameter list starts at input token 2
  // and nothing is dropped or moved here, so rendered token i is input token 2 + i; T, for
  // example, is rendered token 4 and input token 6.
  for (std::uint32_t i = 0; i < impl.size(); ++i) EXPECT_EQ(span_of(impl[i]), nth_span(2 + i));

  // Here T is input token 3 and its comma token 4. The rendering is `<`, `'`, `a`, `,`, `T`, `,`,
  // `>`, so indexes 3 and 5 are the two commas, the first of them made by the renderer.
  const Item reordered = parsed("struct S < T , 'a > ;");
  TokenStream ty;
  append_ty_generics(ty, reordered.generics);
  ASSERT_EQ(to_string(ty), "< 'a , T , >");
  EXPECT_EQ(span_of(ty[3]), Span::call_site());  // the made comma
  EXPECT_EQ(span_of(ty[5]), nth_span(4));        // T's own comma
}

// An item and its expected text in the notation of the shape() helpers, where " ; " separates
// fields or variants and so cannot be mistaken for a comma inside a type.
struct Shape {
  std::string_view input;
  std::string_view expected;
};

// A field's type runs up to the first comma outside angle brackets: `Vec < T , U >` stays whole,
// and the arrow in `fn ( u8 ) -> Vec < u8 >` does not count as a closing bracket. A trailing comma
// adds no field. In a tuple, `crate A` is a visibility with a type, while `crate :: A` is a path.
TEST(Parse, FieldsAndVariants) {
  const Shape rows[] = {
      {"struct S ;", "unit"},
      {"struct S { }", "{}"},
      {"struct S ( ) ;", "()"},
      {"struct S { a : u8 , pub b : Vec < T , U > , }", "{a: u8 ; [pub] b: Vec < T , U >}"},
      {R"(struct S { # [ doc = "x" ] pub ( crate ) a : u8 })",
       R"({# [ doc = "x" ] [pub ( crate )] a: u8})"},
      {"struct S { f : fn ( u8 ) -> Vec < u8 > , g : Box < dyn Fn ( ) -> u8 + Send > }",
       "{f: fn ( u8 ) -> Vec < u8 > ; g: Box < dyn Fn ( ) -> u8 + Send >}"},
      {"struct S { a : < T as Trait < U , V >> :: X , b : [ u8 ; 4 ] , c : & 'a mut T , "
       "d : HashMap < K , V , S > }",
       "{a: < T as Trait < U , V >> :: X ; b: [ u8 ; 4 ] ; c: & 'a mut T ; "
       "d: HashMap < K , V , S >}"},
      // A parenthesis after `pub` is a restriction only for crate, self,
      // super and in; otherwise it is the tuple field's type.
      {"struct S ( pub ( u8 , u8 ) , pub ( crate ) u8 , pub ( self ) u8 , pub ( super ) u8 , "
       "pub ( in a :: b ) u8 , pub ( crate :: A ) , crate :: A , crate A ) ;",
       "([pub] ( u8 , u8 ) ; [pub ( crate )] u8 ; [pub ( self )] u8 ; [pub ( super )] u8 ; "
       "[pub ( in a :: b )] u8 ; [pub] ( crate :: A ) ; crate :: A ; [crate] A)"},
      {"struct S ( # [ a ] # ! [ b ] u8 , ) ;", "(# [ a ] # ! [ b ] u8)"},
      {"union U { a : u32 , b : f32 }", "{a: u32 ; b: f32}"},
      // Names in a 2015 crate that later editions reserve.
      {"struct S { async : u8 , await : u8 , dyn : u8 , try : u8 }",
       "{async: u8 ; await: u8 ; dyn: u8 ; try: u8}"},
      {"enum E { }", ""},
      {"enum E { A , B ( u8 , T ) , C { x : u8 } , pub D , }",
       "A ; B(u8 ; T) ; C{x: u8} ; D"},
      // Discriminants: `<` and `>` nest only in generic arguments of paths.
      {"enum E { A = 1 << 3 , B = 2 > 1 , C = ( 1 < 2 ) as isize , D = foo :: < u8 , u16 > ( ) , "
       "F = { 1 , 2 } , G ( u8 ) = 7 , H = - 1 }",
       "A = 1 << 3 ; B = 2 > 1 ; C = ( 1 < 2 ) as isize ; D = foo :: < u8 , u16 > ( ) ; "
       "F = { 1 , 2 } ; G(u8) = 7 ; H = - 1"},
      {"enum E { A = x :: < Vec < u8 >> :: y , B = f :: < fn ( ) -> u8 > , "
       "C = < HashMap < u8 , u16 > as Tr > :: V , D = a < b , E = 1 }",
       "A = x :: < Vec < u8 >> :: y ; B = f :: < fn ( ) -> u8 > ; "
       "C = < HashMap < u8 , u16 > as Tr > :: V ; D = a < b ; E = 1"},
  };
  // In discriminants, `<` opens a level only where a path takes generic arguments. `D = a < b , E
  // = 1` therefore ends at the comma after b, while `foo :: < u8 , u16 > ( )` keeps its inner
  // comma and the shift in `1 << 3` opens nothing.
  for (const Shape& row : rows) EXPECT_EQ(shape(parsed(row.input)), row.expected) << row.input;
}

// Covers what precedes the body: attributes with their three forms (path, list and name-value),
// outer and inner style, visibility, the item keyword and the name.
TEST(Parse, ItemHead) {
  const Item a = parsed(R"(# [ derive ( Display ) ] # [ doc = " x" ] pub ( crate ) struct S ;)");
  ASSERT_EQ(a.attrs.size(), 2u);
  EXPECT_TRUE(a.attrs[0].path.is_ident("derive"));
  EXPECT_EQ(a.attrs[0].kind, MetaKind::List);
  // The arguments are a single group, delimiters included, so they are wrapped in a stream to be
  // printed.
  EXPECT_EQ(to_string(TokenStream{a.attrs[0].args}), "( Display )");
  EXPECT_EQ(a.attrs[1].kind, MetaKind::NameValue);
  EXPECT_EQ(to_string(a.attrs[1].value), R"(" x")");
  // An attribute also keeps its complete written form, from the `#` through the bracket group.
  EXPECT_EQ(to_string(a.attrs[1].tokens), R"(# [ doc = " x" ])");
  EXPECT_EQ(to_string(a.vis), "pub ( crate )");
  EXPECT_EQ(a.kind, ItemKind::Struct);
  EXPECT_EQ(a.ident.text, "S");

  const Item b = parsed("# ! [ a :: b ] # [ :: c ] crate enum E { }");
  ASSERT_EQ(b.attrs.size(), 2u);
  EXPECT_EQ(b.attrs[0].style, AttrStyle::Inner);
  EXPECT_EQ(b.attrs[0].kind, MetaKind::Path);
  ASSERT_EQ(b.attrs[0].path.segments.size(), 2u);
  EXPECT_EQ(b.attrs[0].path.segments[1].ident.text, "b");
  // is_ident() accepts only a lone segment without a leading `::`. So `a :: b` is not "a", and `::
  // c` is not "c" even though c is its only name.
  EXPECT_FALSE(b.attrs[0].path.is_ident("a"));
  EXPECT_TRUE(b.attrs[1].path.leading_colon);
  EXPECT_FALSE(b.attrs[1].path.is_ident("c"));
  EXPECT_EQ(to_string(b.vis), "crate");
  EXPECT_EQ(b.kind, ItemKind::Enum);
  EXPECT_EQ(b.ident.text, "E");

  EXPECT_EQ(parsed("union U { a : u8 }").kind, ItemKind::Union);
  // `union` is a keyword only in the position of the item keyword, so it still has to work as the
  // name of a struct.
  EXPECT_EQ(parsed("struct union ;").ident.text, "union");
}

// A predicate has a bare identifier only if its left side is exactly one name. `T :: Item`, `::
// T`, `T < u8 >` and `& T` have none, and neither has a lifetime; a `for < 'a >` in front of T
// does not take it away.
TEST(Parse, WherePredicateParts) {
  struct Row {
    std::string_view input;
    std::string_view bare;    // the bare identifier of each predicate, `-` for none
    std::string_view bounds;  // t (trait) or l (lifetime) for each bound of each predicate
  };
  const Row rows[] = {
      {"struct S < T > where T : Clone + 'a , U : , 'a : 'b ;", "T U -", "tl _ l"},
      {"struct S < T > where T :: Item : Send , :: T : X , T < u8 > : X , & T : X ;", "- - - -",
       "t t t t"},
      {"struct S < T > where Self : Sized , for < 'a > T : Fn ( & 'a u8 ) ;", "Self T", "t t"},
      {"struct S < T > where T : ? Sized + ( Send ) + ~ const Drop ;", "T", "ttt"},
  };
  for (const Row& row : rows) {
    const Item item = parsed(row.input);
    // The clause is dereferenced below, so a row without one has to stop the test here.
    ASSERT_TRUE(item.generics.where_clause) << row.input;
    std::string bare;
    std::string bounds;
    for (const auto& [pred, comma] : item.generics.where_clause->predicates) {
      if (!bare.empty()) bare += ' ';
      if (!bounds.empty()) bounds += ' ';
      bare += pred.bare_ident ? pred.bare_ident->text : "-";
      // The underscore stands for a predicate without bounds and keeps the groups aligned with the
      // predicates. `T : Clone + 'a , U : , 'a : 'b` gives "tl _ l"; without the mark, U would
      // vanish from the text.
      if (pred.bounds.empty()) bounds += '_';
      for (const auto& [bound, plus] : pred.bounds) bounds += bound.is_trait ? 't' : 'l';
    }
    EXPECT_EQ(bare, row.bare) << row.input;
    EXPECT_EQ(bounds, row.bounds) << row.input;
  }
  // Parameters are stored as pairs of a parameter and its comma, and bounds as pairs of a bound
  // and its plus, hence the chains of `first`. Bounds keep their written order: the lifetime at 0,
  // Clone at 1.
  const Item item = parsed("struct S < 'a , T : 'a + Clone , const N : u8 > ;");
  const auto& params = item.generics.params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].first.kind, GenericParamKind::Lifetime);
  EXPECT_EQ(to_string(params[0].first.name), "'a");
  EXPECT_FALSE(params[1].first.bounds[0].first.is_trait);
  EXPECT_TRUE(params[1].first.bounds[1].first.is_trait);
  EXPECT_EQ(params[2].first.kind, GenericParamKind::Const);
  EXPECT_EQ(params[2].first.ident->text, "N");
}

// Span ranges by token number: tokens are numbered in reading order from
// 0, a group before its contents.
struct Range {
  std::string_view input;
  std::uint32_t first;
  std::uint32_t last;
};

// An item's range starts at its first attribute or visibility token and ends at its closing `;` or
// body group. A group carries one number, given before its contents: in `enum E { A }` the body is
// token 2, and A, token 3, is not the end.
TEST(Parse, ItemRange) {
  const Range rows[] = {
      {"struct S ;", 0, 2},
      {"# [ a ] pub struct S { x : u8 }", 0, 6},
      {"pub ( crate ) struct S ( u8 ) where T : X ;", 0, 11},
      {"crate struct S < T > where T : X { }", 0, 10},
      {"enum E { A }", 0, 2},
      {"# ! [ a ] union U { }", 0, 6},
  };
  for (const Range& row : rows) {
    const Item item = parsed(row.input);
    EXPECT_EQ(item.range.first, nth_span(row.first)) << row.input;
    EXPECT_EQ(item.range.last, nth_span(row.last)) << row.input;
  }
}

TEST(Parse, VariantRanges) {
  // enum0 E1 {2 #3 [4 a5 A6 (7 u88 =9 110 ,11 B12 ,13 C14 {15 ,16 pub17 D18 =19 f20 (21 x22
  const Item item = parsed("enum E { # [ a ] A ( u8 ) = 1 , B , C { } , pub D = f ( x ) }");
  // A variant's range takes in its attributes but neither its visibility nor the comma after it. A
  // starts at the `#`, token 3, and ends at its discriminant 1, token 10; D starts at its name,
  // token 18, not at `pub`, and ends at the parenthesis group of `f ( x )`, token 21.
  const Range rows[] = {{"A", 3, 10}, {"B", 12, 12}, {"C", 14, 15}, {"D", 18, 21}};
  ASSERT_EQ(item.variants.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(item.variants[i].ident.text, rows[i].input);
    EXPECT_EQ(item.variants[i].range.first, nth_span(rows[i].first)) << rows[i].input;
    EXPECT_EQ(item.variants[i].range.last, nth_span(rows[i].last)) << rows[i].input;
  }
  // An error made from a range takes the range's first span as its start and the last as its end,
  // so it covers the whole variant.
  const Error error = error_spanned(item.variants[0].range, "m");
  EXPECT_EQ(error.message, "m");
  EXPECT_EQ(error.start, nth_span(3));
  EXPECT_EQ(error.end, nth_span(10));
}

// A rejected input with its exact message and the one token blamed for it; the error's start and
// end are both expected there.
struct Failing {
  std::string_view input;
  std::string_view message;
  std::optional<std::uint32_t> at;  // token number; none: the call site
};

// Where the input runs out decides the position. At the top level there is no token left to blame,
// so the call site is used: `struct S ( u8 )` lacks its `;`. Inside a group the group itself is
// blamed: `struct S { a }` points at the brace, token 2. Otherwise the first token that does not
// fit is named.
TEST(Parse, Errors) {
  const Failing rows[] = {
      {"fn f ( ) { }", "expected `struct`, `enum` or `union`", 0},
      {"pub trait T { }", "expected `struct`, `enum` or `union`", 1},
      {"", "unexpected end of input, expected `struct`, `enum` or `union`", std::nullopt},
      {"struct", "unexpected end of input, expected identifier", std::nullopt},
      {"struct fn ;", "expected identifier, found keyword `fn`", 1},
      {"struct 3 ;", "expected identifier", 1},
      {"struct S x", "expected `where`, `{`, `(` or `;`", 2},
      {"struct S where T : X", "unexpected end of input, expected `{` or `;`", std::nullopt},
      {"struct S ( u8 )", "unexpected end of input, expected `;`", std::nullopt},
      {"struct S ( u8 ) { }", "expected `;`", 4},
      {"struct S { a u8 }", "expected `:`", 4},
      {"struct S { a }", "unexpected end of input, expected `:`", 2},
      {"struct S { a : u8 ; b : u8 }", "expected `,`", 6},
      // A type is a run of tokens, so `u8 b` reads as one and the `:` is at fault.
      {"struct S { a : u8 b : u8 }", "expected `,`", 7},
      {"struct S { a : }", "unexpected end of input, expected type", 2},
      {"struct S { a : , }", "expected type", 5},
      {"struct S { a : Vec < u8 }", "unexpected end of input, expected `>`", 2},
      {"struct S { self : u8 }", "expected identifier, found keyword `self`", 3},
      {"struct S < T", "unexpected end of input, expected `,` or `>`", std::nullopt},
      {"struct S < T u8 > ;", "expected `,` or `>`", 4},
      {"struct S < T = > ;", "expected type", 5},
      {"struct S < const N > ;", "expected `:`", 5},
      {"struct S < T : + Clone > ;", "expected bound", 5},
      {"struct S < 'a : Clone > ;", "expected lifetime", 6},
      {"struct S < T > where T Clone ;", "expected `:`", 8},
      {"struct S < T > where 'a X ;", "expected `:`", 8},
      {"struct S < T > where T : X > ;", "expected `,`", 9},
      {"struct S < T > where for < 'a T : X ;", "unexpected end of input, expected `>`",
       std::nullopt},
      {"enum E ;", "expected `{`", 2},
      {"enum E { A B }", "expected `,`", 4},
      {"enum E { A = }", "unexpected end of input, expected expression", 2},
      {"enum E { A = , B }", "expected expression", 5},
      {"enum E { 1 }", "expected identifier", 3},
      {"union U ;", "expected `{`", 2},
      {"union U ( u8 ) ;", "expected `{`", 2},
      {"# struct S ;", "expected `[`", 1},
      {"# [ ] struct S ;", "unexpected end of input, expected identifier", 1},
      {"# [ a b ] struct S ;", "unexpected token", 3},
      {"# [ a = ] struct S ;", "unexpected end of input, expected expression", 1},
      {"# [ a ( ) ( ) ] struct S ;", "unexpected token", 4},
      {"pub ( in ) struct S ;", "unexpected end of input, expected identifier", 1},
      {"pub ( in a b ) struct S ;", "unexpected token", 4},
      // Tokens after a complete item.
      {"struct S ; struct T ;", "unexpected token", 3},
      {"struct S < T > where T : Clone { } x", "unexpected token", 10},
      {"enum E { } ;", "unexpected token", 3},
  };
  for (const Failing& row : rows) {
    Result<Item> item = parse_item(tokens(row.input));
    // The error is read below, so a row that parses after all has to stop the test before that.
    ASSERT_FALSE(item.ok()) << row.input;
    const Span at = row.at ? nth_span(*row.at) : Span::call_site();
    EXPECT_EQ(item.error().message, row.message) << row.input;
    EXPECT_EQ(item.error().start, at) << row.input;
    EXPECT_EQ(item.error().end, at) << row.input;
  }
}

// The item with its first attribute written by `notation` (with `$`
// replaced by `arg`), and that attribute's string argument.
template <class... Args>
Result<Literal> string_argument(std::string_view notation, const Args&... args) {
  // A unit struct is appended because attributes are parsed here as part of an item. The attribute
  // comes first, so its `#` is token 0 and the positions in the tables count from there.
  const Item item = parsed(numbered(std::string(notation) + " struct S ;", args...));
  // parsed() returns a default Item after a parse error, and front() needs at least one attribute.
  // The substitute error carries its own message, so the row fails on a comparison instead.
  if (item.attrs.empty()) return Error{"no attribute", Span::call_site(), Span::call_site()};
  return parse_string_argument(item.attrs.front());
}

// `first` and `last` differ only if a path of several tokens is blamed. In `# [ a :: tolvane ]`
// the path runs from token 2 to token 5, because `::` counts as two tokens.
struct ArgumentError {
  std::string_view attribute;
  std::optional<std::string_view> inserted;  // a literal's written form for `$`
  std::string_view message;
  std::uint32_t first;
  std::uint32_t last;
};

// Each kind of mistake has its own position: the path if there are no arguments, the `=` of a
// name-value form, the delimiter group if it is empty, or the wrong token itself. The argument is
// exactly one literal, so in `( "a" , "b" )` the comma, token 5, is already too much. The
// suggested form repeats the written path and the `!` of an inner attribute.
TEST(Parse, StringArgumentErrors) {
  const ArgumentError rows[] = {
      {"# [ tolvane ]", {}, "expected attribute arguments in parentheses: #[tolvane(...)]", 2, 2},
      {"# [ a :: tolvane ]", {}, "expected attribute arguments in parentheses: #[a::tolvane(...)]",
       2, 5},
      {"# ! [ tolvane ]", {}, "expected attribute arguments in parentheses: #![tolvane(...)]", 3,
       3},
      {R"(# [ tolvane = "x" ])", {}, "expected parentheses: #[tolvane(...)]", 3, 3},
      {"# [ :: tolvane = 1 ]", {}, "expected parentheses: #[::tolvane(...)]", 5, 5},
      {"# [ tolvane ( ) ]", {}, "unexpected end of input, expected string literal", 3, 3},
      {"# [ tolvane [ ] ]", {}, "unexpected end of input, expected string literal", 3, 3},
      {"# [ tolvane ( 42 ) ]", {}, "expected string literal", 4, 4},
      {"# [ tolvane ( text ) ]", {}, "expected string literal", 4, 4},
      {"# [ tolvane ( $ ) ]", R"(b"x")", "expected string literal", 4, 4},
      {"# [ tolvane ( $ ) ]", R"(br"x")", "expected string literal", 4, 4},
      {"# [ tolvane ( $ ) ]", R"(c"x")", "expected string literal", 4, 4},
      {"# [ tolvane ( $ ) ]", "'c'", "expected string literal", 4, 4},
      {R"(# [ tolvane ( "a" , "b" ) ])", {}, "unexpected token", 5, 5},
      {R"(# [ tolvane ( "a" "b" ) ])", {}, "unexpected token", 5, 5},
      {R"(# [ tolvane { "a" ; } ])", {}, "unexpected token", 5, 5},
  };
  for (const ArgumentError& row : rows) {
    // The number of arguments for `$` is fixed at compile time by the template, so rows with and
    // without an inserted literal need separate calls.
    Result<Literal> result = row.inserted
                                       ? string_argument(row.attribute, literal(*row.inserted))
                                       : string_argument(row.attribute);
    ASSERT_FALSE(result.ok()) << row.attribute;
    EXPECT_EQ(result.error().message, row.message) << row.attribute;
    EXPECT_EQ(result.error().start, nth_span(row.first)) << row.attribute;
    EXPECT_EQ(result.error().end, nth_span(row.last)) << row.attribute;
  }
}

// Parentheses, brackets and braces are all accepted around the literal. The literal comes back as
// written: a raw string keeps its prefix and hashes, and its `\n` stays two characters.
TEST(Parse, StringArgumentAccepted) {
  struct Row {
    std::string_view delimiters;  // the attribute, with `$` for the literal
    std::string_view repr;
  };
  const Row rows[] = {
      {"# [ tolvane ( $ ) ]", R"("a {0}")"},   {"# [ tolvane [ $ ] ]", R"("a")"},
      {"# [ tolvane { $ } ]", R"("a")"},       {"# [ tolvane ( $ ) ]", R"(r"a\n")"},
      {"# [ tolvane ( $ ) ]", R"(r#"a"b"#)"}, {"# ! [ tolvane ( $ ) ]", R"("inner")"},
  };
  for (const Row& row : rows) {
    Result<Literal> result = string_argument(row.delimiters, literal(row.repr));
    // The message is streamed only if the check fails, so error() is not called on a successful
    // result.
    ASSERT_TRUE(result.ok()) << row.repr << ": " << result.error().message;
    EXPECT_EQ(result.value().repr, row.repr);
  }
  // The literal keeps its span: # [ tolvane ( "x" ) ] is tokens 0 to 4.
  Result<Literal> spanned = string_argument(R"(# [ tolvane ( "x" ) ])");
  ASSERT_TRUE(spanned.ok());
  EXPECT_EQ(spanned.value().span, nth_span(4));
}

TEST(Parse, StringArgumentInsideNoneGroups) {
  // # [ tolvane ( «...» ) ]: the None group is token 4, its contents from 5.
  Result<Literal> found = string_argument("# [ tolvane ( $ ) ]", none_group(R"("x")"));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value().repr, R"("x")");
  EXPECT_EQ(found.value().span, nth_span(5));

  // The group is looked through before the literal is judged, so the blame falls on the 42 inside,
  // token 5, and not on the group, token 4.
  Result<Literal> number = string_argument("# [ tolvane ( $ ) ]", none_group("42"));
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error().message, "expected string literal");
  EXPECT_EQ(number.error().start, nth_span(5));

  // An empty None group counts as no token at all. The error is therefore the one for `( )`, and
  // it points at the parentheses, token 3.
  Result<Literal> empty = string_argument("# [ tolvane ( $ ) ]", none_group(""));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "unexpected end of input, expected string literal");
  EXPECT_EQ(empty.error().start, nth_span(3));
}

TEST(Parse, AsStringLiteral) {
  struct Row {
    TokenStream tokens;
    std::optional<std::string_view> repr;
  };
  const TokenTree x = literal(R"("x")");
  // None groups are peeled off at any depth shown here, but exactly one string literal must
  // remain. Two literals fail with or without a group around them, byte strings and numbers are
  // not strings, and real parentheses are never peeled.
  const Row rows[] = {
      {{x}, R"("x")"},
      {{literal(R"(r#"x"#)")}, R"(r#"x"#)"},
      {{Group{Delimiter::None, {x}, {}}}, R"("x")"},
      {{Group{Delimiter::None, {Group{Delimiter::None, {x}, {}}}, {}}}, R"("x")"},
      {{}, std::nullopt},
      {{x, x}, std::nullopt},
      {{literal("42")}, std::nullopt},
      {{literal(R"(b"x")")}, std::nullopt},
      {{Group{Delimiter::Parenthesis, {x}, {}}}, std::nullopt},
      {{Group{Delimiter::None, {}, {}}}, std::nullopt},
      {{Group{Delimiter::None, {x, x}, {}}}, std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<Literal> found = as_string_literal(row.tokens);
    // The written form is put into an optional so that one comparison covers both outcomes: an
    // expected nullopt matches only if nothing was found.
    EXPECT_EQ(found ? std::optional<std::string>(found->repr) : std::nullopt, row.repr)
        << to_string(row.tokens);
  }
}

// Fragments of macro_rules! arrive as None groups and read like their contents.
TEST(Parse, NoneGroupsReadLikeTheirContents) {
  const TokenTree whole = none_group("# [ a ] pub struct S < T > { x : T }");
  const Item a = parsed(numbered("$", whole));
  EXPECT_EQ(a.ident.text, "S");
  EXPECT_EQ(to_string(a.vis), "pub");
  EXPECT_EQ(shape(a), "{x: T}");
  EXPECT_EQ(a.range.first, nth_span(1));  // the `#` inside the group
  // The None group is token 0 and its contents follow from 1, which makes the brace group token
  // 10. Both ends of the range lie inside the fragment, not on the group around it.
  EXPECT_EQ(a.range.last, nth_span(10));

  // Fragments stand in for the visibility, the name, a lifetime parameter, a type parameter, its
  // bounds, a field type and a predicate's type, so each of these places has to look inside a
  // group.
  const Item b = parsed(numbered("$ struct $ < $ , $ : $ + $ > ( $ , u8 ) where $ : Clone , T : Copy ;",
                                 none_group("pub ( crate )"), none_group("S"), none_group("'a"),
                                 none_group("T"), none_group("Clone"), none_group("'a"),
                                 none_group("Vec < u8 , u16 >"), none_group("T")));
  EXPECT_EQ(to_string(b.vis), "pub ( crate )");
  EXPECT_EQ(b.ident.text, "S");
  EXPECT_EQ(impl_generics(b), "< 'a , T : Clone + 'a >");
  EXPECT_EQ(b.generics.params[0].first.kind, GenericParamKind::Lifetime);
  EXPECT_TRUE(b.generics.params[1].first.bounds[0].first.is_trait);
  // A lifetime passed as a fragment has to be recognised by its contents; otherwise 'a would count
  // as a trait bound.
  EXPECT_FALSE(b.generics.params[1].first.bounds[1].first.is_trait);
  EXPECT_EQ(shape(b), "(Vec < u8 , u16 > ; u8)");
  const auto& predicates = b.generics.where_clause->predicates;
  ASSERT_EQ(predicates.size(), 2u);
  EXPECT_FALSE(predicates[0].first.bare_ident);  // a fragment may hold any type
  EXPECT_TRUE(predicates[1].first.bare_ident);
  // The rendering shows no trace of the group, so the two T predicates look alike here although
  // only the second, written directly, has a bare identifier.
  EXPECT_EQ(where_clause(b), "where T : Clone , T : Copy");

  // The second attribute is filled in completely by a fragment, `doc = "more"`. The empty fragment
  // sits where a visibility could be, and the last one supplies the visibility of a field.
  const Item c = parsed(numbered("# [ doc = $ ] # [ $ ] $ struct S { $ x : u8 }", none_group(R"("text")"),
                                 none_group(R"(doc = "more")"), none_group(""), none_group("pub")));
  ASSERT_EQ(c.attrs.size(), 2u);
  EXPECT_EQ(c.attrs[0].kind, MetaKind::NameValue);
  // The value is still the None group around the text, so as_string_literal() is needed to reach
  // the literal; string_value() then drops the quotes.
  const std::optional<Literal> text = as_string_literal(c.attrs[0].value);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string_value(), "text");
  EXPECT_TRUE(c.attrs[1].path.is_ident("doc"));
  EXPECT_EQ(c.attrs[1].kind, MetaKind::NameValue);
  EXPECT_TRUE(c.vis.empty());
  EXPECT_EQ(shape(c), "{[pub] x: u8}");

  // The comma in the fragment `1 , 2` belongs to the discriminant and must not end variant A,
  // although the same comma written directly would.
  const Item d = parsed(numbered("enum E { A = $ , $ ( $ u8 ) , C ( $ u8 ) }", none_group("1 , 2"),
                                 none_group("B"), none_group("pub"), none_group("")));
  EXPECT_EQ(shape(d), "A = 1 , 2 ; B([pub] u8) ; C(u8)");
  // An empty fragment is nothing at all, not part of the type after it.
  EXPECT_EQ(d.variants[2].fields.fields[0].ty.size(), 1u);
}

TEST(Parse, NoneGroupErrorsPointInside) {
  // struct0 «1 fn2 ... : the keyword inside the group is at fault.
  Result<Item> keyword = parse_item(numbered("struct $ ;", none_group("fn")));
  ASSERT_FALSE(keyword.ok());
  EXPECT_EQ(keyword.error().message, "expected identifier, found keyword `fn`");
  EXPECT_EQ(keyword.error().start, nth_span(2));

  // The group is token 0, so `struct S ;` takes tokens 1 to 3 and x is token 4. Leftover tokens
  // are reported inside the group too, not only after it.
  Result<Item> leftover = parse_item(numbered("$", none_group("struct S ; x")));
  ASSERT_FALSE(leftover.ok());
  EXPECT_EQ(leftover.error().message, "unexpected token");
  EXPECT_EQ(leftover.error().start, nth_span(4));
}

// `depth` parenthesis groups nested in each other around `u8`.
TokenTree nested(std::size_t depth) {
  TokenStream inner{TokenTree{Ident{"u8", {}}}};
  // Builds from the inside out, wrapping the stream once per turn, so a depth of 2 gives `( ( u8 )
  // )` and a depth of 0 the bare `u8`. The stream holds exactly one tree at each point, which is
  // what front() returns.
  for (std::size_t i = 0; i < depth; ++i)
    inner = TokenStream{TokenTree{Group{Delimiter::Parenthesis, std::move(inner), {}}}};
  return std::move(inner.front());
}

TEST(Parse, NestingLimit) {
  // The tuple's parentheses are the first level.
  Result<Item> deepest = parse_item(numbered("struct S ( $ ) ;", nested(max_nesting_depth - 1)));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message;
  EXPECT_EQ(deepest.value().fields.fields.size(), 1u);

  // Together with the tuple's parentheses this is one level more than allowed. With the limit of
  // 256 that the message names, the group at depth 257 is the first one over, and it is token 258.
  Result<Item> deeper = parse_item(numbered("struct S ( $ ) ;", nested(max_nesting_depth)));
  ASSERT_FALSE(deeper.ok());
  EXPECT_EQ(deeper.error().message, "token groups are nested too deeply (more than 256 levels)");
  // struct0 S1 (2, then the group at depth d is token d + 1.
  EXPECT_EQ(deeper.error().start, nth_span(max_nesting_depth + 2));

  // The attribute is built by hand because parse_item() would already reject such an input. This
  // shows that parse_string_argument() applies the limit on its own. The depth is over the limit
  // whether or not the argument group itself is counted.
  Attribute attr;
  attr.kind = MetaKind::List;
  attr.args = Group{Delimiter::Parenthesis, {nested(max_nesting_depth + 1)}, Span{}};
  Result<Literal> argument = parse_string_argument(attr);
  ASSERT_FALSE(argument.ok());
  EXPECT_EQ(argument.error().message, deeper.error().message);
}

TEST(Parse, LongInputs) {
  // A parser that copied the rest of the stream per step would take minutes here.
  constexpr std::size_t count = 20000;
  std::string fields = "struct S < T > where ";
  // The predicates alone make 80000 tokens at the top level, four for each, while the fields make
  // twice as many inside one group, so both the outer stream and a group's stream are long.
  for (std::size_t i = 0; i < count; ++i) fields += "T : Clone , ";
  fields += "{ ";
  for (std::size_t i = 0; i < count; ++i) fields += "pub a : Vec < T > , ";
  const Item item = parsed(fields + "}");
  EXPECT_EQ(item.fields.fields.size(), count);
  EXPECT_EQ(item.generics.where_clause->predicates.size(), count);

  std::string variants = "enum E { ";
  // Each variant brings an attribute, a tuple field and a discriminant, so these paths are
  // repeated 20000 times as well. Only the count is checked; lost speed would show in the running
  // time.
  for (std::size_t i = 0; i < count; ++i) variants += "# [ doc = \"x\" ] A ( u8 ) = 1 , ";
  EXPECT_EQ(parsed(variants + "}").variants.size(), count);
}

// The two spans of an error are spread over the generated macro call: the tokens up to the `!`
// carry the start, 7, and the brace group with its literal carries the end, 9. A compiler that
// joins the spans of the call can then mark the whole range.
TEST(Parse, CompileError) {
  const Error error{"bad \"thing\"", Span{7}, Span{9}};
  const TokenStream out = to_compile_error(error);
  EXPECT_EQ(to_string(out), R"(:: core :: compile_error ! { "bad \"thing\"" })");
  // The path `:: core :: compile_error` is six tokens, since each `::` is two; the `!` and the
  // group make eight. The accesses by index below rely on this size.
  ASSERT_EQ(out.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(span_of(out[i]), Span{7}) << i;
  const auto& group = std::get<Group>(out[7]);
  EXPECT_EQ(group.span, Span{9});
  ASSERT_EQ(group.stream.size(), 1u);
  EXPECT_EQ(span_of(group.stream[0]), Span{9});
  // The quotes in the message are escaped in the written literal, and reading its value has to
  // give back the original text.
  EXPECT_EQ(std::get<Literal>(group.stream[0]).string_value(), "bad \"thing\"");
  // The first colon must be joint for the pair to be read as one `::`, and the second stands alone
  // so that it does not join with what follows.
  EXPECT_EQ(std::get<Punct>(out[0]).spacing, Spacing::Joint);
  EXPECT_EQ(std::get<Punct>(out[1]).spacing, Spacing::Alone);
}

}  // namespace
}  // namespace tolvane
