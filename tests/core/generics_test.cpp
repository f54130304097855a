// Generics, through the derive: item headers in, the impl header's generics
// (for the impl and for the type) and where clause out, with the spans of
// the tokens copied into them.
//
// The where clause is the item's own with the Display bounds of unbounded
// type parameters (where_clause_test.cpp has those rules in detail).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

using test::nth_span;

struct Rendering {
  std::string_view input;
  std::string_view impl;
  std::string_view ty;
  std::string_view where;
};

void check(const Rendering& row) {
  const test::ImplHeader header = test::impl_header(test::derived(test::documented(row.input)));
  EXPECT_EQ(to_string(header.impl_generics), row.impl) << row.input;
  EXPECT_EQ(to_string(header.ty_generics), row.ty) << row.input;
  EXPECT_EQ(to_string(header.where_clause), row.where) << row.input;
}

constexpr std::string_view display_t = "where T : :: core :: fmt :: Display";

TEST(Generics, ImplAndTypeGenericsAndWhereClause) {
  const Rendering rows[] = {
      {"struct S ;", "", "", ""},
      {"struct S < > ;", "", "", ""},
      {"struct S < T > ;", "< T >", "< T >", display_t},
      {"struct S < 'a , T : Clone + 'a = String , const N : usize = 3 > ;",
       "< 'a , T : Clone + 'a , const N : usize >", "< 'a , T , N >", ""},
      {"struct S < 'a , T : 'a + Clone , const N : u8 > ;", "< 'a , T : 'a + Clone , const N : u8 >",
       "< 'a , T , N >", ""},
      // Lifetimes move to the front; a comma is made where one is missing.
      {"struct S < T , 'a > ;", "< 'a , T , >", "< 'a , T , >", display_t},
      {"struct S < T , U , 'a , 'b : 'a , > ;", "< 'a , 'b : 'a , T , U , >",
       "< 'a , 'b , T , U , >",
       "where T : :: core :: fmt :: Display , U : :: core :: fmt :: Display"},
      {"struct S < 'a : 'b + 'c , 'b , 'c , > ;", "< 'a : 'b + 'c , 'b , 'c , >",
       "< 'a , 'b , 'c , >", ""},
      {"struct S < # [ cfg ( x ) ] T : ? Sized , # [ a ] const N : usize = { 1 + 2 } > ;",
       "< # [ cfg ( x ) ] T : ? Sized , # [ a ] const N : usize >", "< T , N >", ""},
      {"struct S < T : > ;", "< T >", "< T >", display_t},
      {"struct S < T : Clone + > ;", "< T : Clone + >", "< T >", ""},
      {"struct S < T : for < 'a > Fn ( & 'a T ) -> U , U : Fn ( A ) -> B > ;",
       "< T : for < 'a > Fn ( & 'a T ) -> U , U : Fn ( A ) -> B >", "< T , U >", ""},
      {"struct S < T : ( Trait ) + ~ const Other + 'a + Send > ;",
       "< T : ( Trait ) + ~ const Other + 'a + Send >", "< T >", ""},
      {"struct S < T : Iterator < Item = Vec < u8 >> , U = Vec < Vec < u8 >> > ;",
       "< T : Iterator < Item = Vec < u8 >> , U >", "< T , U >",
       "where U : :: core :: fmt :: Display"},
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
       "Vec < T > : Clone , T : :: core :: fmt :: Display"},
      {"struct S < 'a , 'b > where 'a : 'b + , for < 'c > & 'c T : Trait < 'c > , T : ;",
       "< 'a , 'b >", "< 'a , 'b >", "where 'a : 'b + , for < 'c > & 'c T : Trait < 'c > , T :"},
      {"struct S < T > where T : :: core :: fmt :: Debug ;", "< T >", "< T >",
       "where T : :: core :: fmt :: Debug"},
      {"struct S < T > ( T ) where T : Clone ;", "< T >", "< T >", "where T : Clone"},
      {R"(enum E < T > where T : Clone { # [ doc = " a" ] A })", "< T >", "< T >", "where T : Clone"},
  };
  for (const Rendering& row : rows) check(row);
}

// How each predicate of a where clause was read shows in the bounds the
// derive adds: a predicate whose bounded type is exactly a parameter, with a
// trait bound among its bounds, leaves that parameter without a new one.
TEST(Generics, WherePredicatesAreReadPartByPart) {
  const Rendering rows[] = {
      // `T` has a trait and a lifetime bound, `U` none, `'a : 'b` is a lifetime predicate.
      {"struct S < T , U > where T : Clone + 'a , U : , 'a : 'b ;", "< T , U >", "< T , U >",
       "where T : Clone + 'a , U : :: core :: fmt :: Display , 'a : 'b"},
      // None of these is on `T` itself.
      {"struct S < T > where T :: Item : Send , :: T : X , T < u8 > : X , & T : X ;", "< T >",
       "< T >",
       "where T :: Item : Send , :: T : X , T < u8 > : X , & T : X , T : :: core :: fmt :: "
       "Display"},
      {"struct S < T > where Self : Sized , for < 'a > T : Fn ( & 'a u8 ) ;", "< T >", "< T >",
       "where Self : Sized , for < 'a > T : Fn ( & 'a u8 )"},
      {"struct S < T > where T : ? Sized + ( Send ) + ~ const Drop ;", "< T >", "< T >",
       "where T : ? Sized + ( Send ) + ~ const Drop"},
  };
  for (const Rendering& row : rows) check(row);
}

TEST(Generics, RenderingsKeepTheWrittenTokens) {
  // struct0 S1 <2 '3 a4 ,5 T6 :7 Clone8 >9
  const test::ImplHeader header =
      test::impl_header(test::derived(test::documented("struct S < 'a , T : Clone > where T : 'a ;")));
  ASSERT_EQ(to_string(header.impl_generics), "< 'a , T : Clone >");
  for (std::uint32_t i = 0; i < header.impl_generics.size(); ++i)
    EXPECT_EQ(span_of(header.impl_generics[i]), nth_span(2 + i)) << i;

  // struct0 S1 <2 T3 ,4 '5 a6 >7
  const test::ImplHeader reordered =
      test::impl_header(test::derived(test::documented("struct S < T , 'a > ;")));
  const TokenStream& ty = reordered.ty_generics;
  ASSERT_EQ(to_string(ty), "< 'a , T , >");
  EXPECT_EQ(span_of(ty[3]), Span::call_site());  // the made comma
  EXPECT_EQ(span_of(ty[5]), nth_span(4));        // T's own comma
}

}  // namespace
}  // namespace tolvane::host
