// Fields and variants, through the derive: items in token notation, the
// bindings of the generated implementation out (the struct's pattern, the
// enum's arms). Every field's name and place shows in them; its type,
// visibility and attributes only in that the item parses to the right names.
#include <gtest/gtest.h>

#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

struct Shape {
  std::string_view input;
  std::string_view bindings;
};

TEST(Fields, OfStructs) {
  const Shape rows[] = {
      {"struct S ;", "_"},
      {"struct S { }", "Self { }"},
      {"struct S ( ) ;", "Self ( )"},
      {"struct S { a : u8 , pub b : Vec < T , U > , }", "Self { a , b }"},
      {R"(struct S { # [ doc = "x" ] pub ( crate ) a : u8 })", "Self { a }"},
      {"struct S { f : fn ( u8 ) -> Vec < u8 > , g : Box < dyn Fn ( ) -> u8 + Send > }",
       "Self { f , g }"},
      {"struct S { a : < T as Trait < U , V >> :: X , b : [ u8 ; 4 ] , c : & 'a mut T , "
       "d : HashMap < K , V , S > }",
       "Self { a , b , c , d }"},
      // A parenthesis after `pub` is a restriction only for crate, self,
      // super and in; otherwise it is the tuple field's type.
      {"struct S ( pub ( u8 , u8 ) , pub ( crate ) u8 , pub ( self ) u8 , pub ( super ) u8 , "
       "pub ( in a :: b ) u8 , pub ( crate :: A ) , crate :: A , crate A ) ;",
       "Self ( _0 , _1 , _2 , _3 , _4 , _5 , _6 , _7 )"},
      {"struct S ( # [ a ] # ! [ b ] u8 , ) ;", "Self ( _0 )"},
      // Names in a 2015 crate that later editions reserve.
      {"struct S { async : u8 , await : u8 , dyn : u8 , try : u8 }",
       "Self { async , await , dyn , try }"},
  };
  for (const Shape& row : rows)
    EXPECT_EQ(test::bindings(test::derived(test::documented(row.input))), row.bindings) << row.input;
}

TEST(Fields, OfVariants) {
  const struct {
    std::string_view input;
    std::vector<std::uint32_t> starts;  // each variant's first token, documented
    std::string_view bindings;
  } rows[] = {
      {"enum E { }", {}, ""},
      // enum0 E1 {2 A3 ,4 B5 (6 u87 ,8 T9 ,10 C11 {12 x13 :14 u815 ,16 pub17 D18 ,19
      {"enum E { A , B ( u8 , T ) , C { x : u8 } , pub D , }", {3, 5, 11, 17},
       "Self :: A ; Self :: B ( _0 , _1 ) ; Self :: C { x } ; Self :: D"},
      // Discriminants: `<` and `>` nest only in generic arguments of paths
      // (ranges_test.cpp checks where each one ends, and numbers the tokens).
      {"enum E { A = 1 << 3 , B = 2 > 1 , C = ( 1 < 2 ) as isize , D = foo :: < u8 , u16 > ( ) , "
       "F = { 1 , 2 } , G ( u8 ) = 7 , H = - 1 }",
       {3, 10, 16, 25, 37, 44, 50},
       "Self :: A ; Self :: B ; Self :: C ; Self :: D ; Self :: F ; Self :: G ( _0 ) ; Self :: H"},
      {"enum E { A = x :: < Vec < u8 >> :: y , B = f :: < fn ( ) -> u8 > , "
       "C = < HashMap < u8 , u16 > as Tr > :: V , D = a < b , E = 1 }",
       {3, 18, 31, 47, 53}, "Self :: A ; Self :: B ; Self :: C ; Self :: D ; Self :: E"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(test::bindings(test::derived(test::with_docs_before(test::tokens(row.input), row.starts))),
              row.bindings)
        << row.input;
}

// The head of an item: attributes (ignored here but for the doc), visibility
// and keyword in front of the name, which names the implementation.
TEST(Fields, ItemHead) {
  const struct {
    std::string_view input;
    std::string_view name;
    std::string_view bindings;
  } rows[] = {
      {R"(# [ derive ( Display ) ] # [ doc = " x" ] pub ( crate ) struct S ;)", "S", "_"},
      {"# ! [ a :: b ] # [ :: c ] crate enum E { }", "E", ""},
      {R"(# [ doc = " x" ] struct union ;)", "union", "_"},
  };
  for (const auto& row : rows) {
    const TokenStream out = test::derived(test::tokens(row.input));
    EXPECT_EQ(to_string(test::impl_header(out).name), row.name) << row.input;
    EXPECT_EQ(test::bindings(out), row.bindings) << row.input;
  }
  test::check_error(test::tokens("union U { a : u8 }"), "Unions are not supported", test::nth_span(0),
                    test::nth_span(2));
}

}  // namespace
}  // namespace tolvane::host
