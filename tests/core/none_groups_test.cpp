// Fragments of macro_rules! arrive as None-delimited groups and read like
// their contents, through the derive: items with fragments in, the
// implementation (or the error pointing inside a fragment) out.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

using test::none_group;
using test::nth_span;

TEST(NoneGroups, AWholeItem) {
  const TokenStream out =
      test::derived(test::documented("$", {none_group("# [ a ] pub struct S < T > { x : T }")}));
  const test::ImplHeader header = test::impl_header(out);
  EXPECT_EQ(to_string(header.name), "S");
  EXPECT_EQ(to_string(header.impl_generics), "< T >");
  EXPECT_EQ(to_string(header.where_clause), "where T : :: core :: fmt :: Display");
  EXPECT_EQ(test::bindings(out), "Self { x }");
  // «0 #1 [2 a3 pub4 union5 S6 <7 T8 >9 {10: the range starts at the `#`
  // inside the group.
  test::check_error(test::tokens("$", {none_group("# [ a ] pub union S < T > { x : T }")}),
                    "Unions are not supported", nth_span(1), nth_span(10));
}

TEST(NoneGroups, EveryPartOfAHeader) {
  const TokenStream out = test::derived(test::documented(
      "$ struct $ < $ , $ : $ + $ > ( $ , u8 ) where $ : Clone , T : Copy ;",
      {none_group("pub ( crate )"), none_group("S"), none_group("'a"), none_group("T"),
       none_group("Clone"), none_group("'a"), none_group("Vec < u8 , u16 >"), none_group("T")}));
  const test::ImplHeader header = test::impl_header(out);
  EXPECT_EQ(to_string(header.name), "S");
  EXPECT_EQ(to_string(header.impl_generics), "< 'a , T : Clone + 'a >");
  EXPECT_EQ(to_string(header.ty_generics), "< 'a , T >");
  EXPECT_EQ(to_string(header.where_clause), "where T : Clone , T : Copy");
  EXPECT_EQ(test::bindings(out), "Self ( _0 , _1 )");
}

TEST(NoneGroups, AFragmentIsNeverTheParameterItself) {
  // A fragment may hold any type: a predicate on «T» does not bound `T`.
  const TokenStream out =
      test::derived(test::documented("struct S < T > where $ : Clone ;", {none_group("T")}));
  EXPECT_EQ(to_string(test::impl_header(out).where_clause),
            "where T : Clone , T : :: core :: fmt :: Display");
}

TEST(NoneGroups, AttributesVisibilityAndVariants) {
  const TokenStream c = test::derived(test::tokens(
      "# [ doc = $ ] # [ $ ] $ struct S { $ x : u8 }",
      {none_group(R"("text")"), none_group(R"(doc = "more")"), none_group(""), none_group("pub")}));
  const std::vector<test::WriteCall> writes = test::write_calls(c);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].message.string_value(), "text more");
  EXPECT_EQ(test::bindings(c), "Self { x }");

  const TokenStream d = test::derived(test::tokens(
      R"(enum E { # [ doc = " a" ] A = $ , # [ doc = " b" ] $ ( $ u8 ) , # [ doc = " c" ] C ( $ u8 ) })",
      {none_group("1 , 2"), none_group("B"), none_group("pub"), none_group("")}));
  EXPECT_EQ(test::bindings(d), "Self :: A ; Self :: B ( _0 ) ; Self :: C ( _0 )");
}

// The tree after `From <` anywhere in `s`, or null.
const TokenTree* from_argument(const TokenStream& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (const auto* group = std::get_if<Group>(&s[i])) {
      if (const TokenTree* found = from_argument(group->stream)) return found;
    } else if (const auto* ident = std::get_if<Ident>(&s[i]);
               ident != nullptr && ident->text == "From" && i + 2 < s.size()) {
      return &s[i + 2];
    }
  }
  return nullptr;
}

TEST(NoneGroups, AFieldTypeAfterAVisibilityStaysOneFragment) {
  // `pub` then a fragment of a tuple type: no restriction, so the fragment,
  // not the group inside it, is the field's type, and stays one tree.
  const TokenStream out = test::derived(
      test::tokens("struct S ( # [ from ] pub $ ) ;", {none_group("( u8 , u8 )")}), Derive::Error);
  const TokenTree* argument = from_argument(out);
  ASSERT_NE(argument, nullptr) << to_string(out);
  const auto* group = std::get_if<Group>(argument);
  ASSERT_NE(group, nullptr) << to_string(out);
  EXPECT_EQ(group->delimiter, Delimiter::None);
  EXPECT_EQ(to_string(group->stream), "( u8 , u8 )");
}

TEST(NoneGroups, ErrorsPointInside) {
  // struct0 «1 fn2: the keyword inside the group is at fault.
  test::check_error(test::tokens("struct $ ;", {none_group("fn")}),
                    "expected identifier, found keyword `fn`", nth_span(2), nth_span(2));
  // «0 struct1 S2 ;3 x4
  test::check_error(test::tokens("$", {none_group("struct S ; x")}), "unexpected token", nth_span(4),
                    nth_span(4));
}

}  // namespace
}  // namespace tolvane::host
