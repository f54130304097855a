// Span ranges of items and variants, through the errors spanned over them:
// "Unions are not supported" and "Missing doc comments" over the whole item,
// "missing doc comment" over the first variant without a message.
//
// Tokens are numbered in reading order from 0, a group before its contents.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

using test::nth_span;

struct Range {
  std::string_view input;
  std::uint32_t first;
  std::uint32_t last;
};

TEST(Ranges, OfItems) {
  const struct {
    std::string_view input;
    std::string_view message;
    std::uint32_t first;
    std::uint32_t last;
  } rows[] = {
      {"enum E { A }", "Missing doc comments", 0, 2},
      {"# ! [ a ] union U { }", "Unions are not supported", 0, 6},
      {"union U { a : u32 , b : f32 }", "Unions are not supported", 0, 2},
      {"union U < T > where T : Copy { a : T }", "Unions are not supported", 0, 9},
      // Outer attributes first, through the body.
      {"# [ a ] pub union S { x : u8 }", "Unions are not supported", 0, 6},
      {"crate union S < T > where T : X { }", "Unions are not supported", 0, 10},
      {"# [ a ] pub enum S { x }", "Missing doc comments", 0, 6},
  };
  for (const auto& row : rows)
    test::check_error(test::tokens(row.input), row.message, nth_span(row.first), nth_span(row.last));
  // No error spans a struct; that these parse to an implementation is what
  // shows of their extent.
  for (std::string_view input : {"struct S ;", "# [ a ] pub struct S { x : u8 }",
                                 "pub ( crate ) struct S ( u8 ) where T : X ;",
                                 "crate struct S < T > where T : X { }"})
    EXPECT_EQ(to_string(test::impl_header(test::derived(test::documented(input))).name), "S") << input;
}

/// Checks the range of each variant of `input`, in order: the variants
/// before it get a doc comment, so that it is the first one without a
/// message (with a documented variant added at the end).
void check_variant_ranges(std::string_view input, const std::vector<Range>& ranges) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    std::vector<std::uint32_t> before;
    for (std::size_t k = 0; k < i; ++k) before.push_back(ranges[k].first);
    TokenStream item = test::with_docs_before(test::tokens(input), before);
    auto& body = std::get<Group>(item.back()).stream;
    TokenStream last = test::quoted(R"(, # [ doc = " z" ] Z)");
    auto next = static_cast<std::uint32_t>(span_count_of(item));
    test::number_spans(last, next);
    body.insert(body.end(), last.begin(), last.end());
    test::check_error(item, "missing doc comment", nth_span(ranges[i].first), nth_span(ranges[i].last));
  }
}

TEST(Ranges, OfVariantsFromAttributesThroughDiscriminant) {
  // enum0 E1 {2 #3 [4 a5 A6 (7 u88 =9 110 ,11 B12 ,13 C14 {15 ,16 pub17 D18 =19 f20 (21 x22
  check_variant_ranges("enum E { # [ a ] A ( u8 ) = 1 , B , C { } , pub D = f ( x ) }",
                       {{"A", 3, 10}, {"B", 12, 12}, {"C", 14, 15}, {"D", 18, 21}});
  // enum0 E1 {2 A3 =4 15 <6 <7 38 ,9 B10 =11 212 >13 114 ,15 C16 =17 (18 119 <20 221 as22
  // isize23 ,24 D25 =26 foo27 :28 :29 <30 u831 ,32 u1633 >34 (35 ,36 F37 =38 {39 140 ,41 242
  // ,43 G44 (45 u846 =47 748 ,49 H50 =51 -52 153
  check_variant_ranges(
      "enum E { A = 1 << 3 , B = 2 > 1 , C = ( 1 < 2 ) as isize , D = foo :: < u8 , u16 > ( ) , "
      "F = { 1 , 2 } , G ( u8 ) = 7 , H = - 1 }",
      {{"A", 3, 8}, {"B", 10, 14}, {"C", 16, 23}, {"D", 25, 35}, {"F", 37, 39}, {"G", 44, 48},
       {"H", 50, 53}});
  // enum0 E1 {2 A3 =4 x5 :6 :7 <8 Vec9 <10 u811 >12 >13 :14 :15 y16 ,17 B18 =19 f20 :21 :22
  // <23 fn24 (25 -26 >27 u828 >29 ,30 C31 =32 <33 HashMap34 <35 u836 ,37 u1638 >39 as40 Tr41
  // >42 :43 :44 V45 ,46 D47 =48 a49 <50 b51 ,52 E53 =54 155
  check_variant_ranges(
      "enum E { A = x :: < Vec < u8 >> :: y , B = f :: < fn ( ) -> u8 > , "
      "C = < HashMap < u8 , u16 > as Tr > :: V , D = a < b , E = 1 }",
      {{"A", 3, 16}, {"B", 18, 29}, {"C", 31, 45}, {"D", 47, 51}, {"E", 53, 55}});
}

}  // namespace
}  // namespace tolvane::host
