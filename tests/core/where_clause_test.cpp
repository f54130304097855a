// Display bounds, through the derive: item headers in, the where clause of
// the generated impl out; then the spans its tokens carry, the added bound's
// path and separators included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

// Headers are in token notation; a body of `{ }` makes them items, a doc
// comment (numbered after them) gives them an implementation.
TokenStream where_clause_of(std::string_view header) {
  return test::impl_header(test::derived(test::documented(std::string(header) + " { }"))).where_clause;
}

struct Case {
  std::string_view header;
  std::string_view expected;
};

TEST(WhereClause, PrintedForEachHeader) {
  const Case cases[] = {
      // Parameters with no trait bound anywhere get the bound.
      {"struct S", ""},
      {"struct S < T >", "where T : :: core :: fmt :: Display"},
      {"struct S < 'a , T , const N : usize >", "where T : :: core :: fmt :: Display"},
      {"struct S < T = String >", "where T : :: core :: fmt :: Display"},
      {"struct S < 'a , T : 'a >", "where T : :: core :: fmt :: Display"},
      {"struct S < const N : usize >", ""},
      {"enum E < T >", "where T : :: core :: fmt :: Display"},
      // Any trait bound, in the declaration or the where clause, is enough.
      {"struct S < T : Debug >", ""},
      {"struct S < T : ? Sized >", ""},
      {"struct S < T > where T : ( Send )", "where T : ( Send )"},
      {"struct S < T > where T : ~ const Drop", "where T : ~ const Drop"},
      {"struct S < 'a , T : 'a + Clone >", ""},
      {"struct S < T > where T : Clone", "where T : Clone"},
      {"struct S < T > where T : ? Sized", "where T : ? Sized"},
      {"struct S < T : 'static > where T : Clone", "where T : Clone"},
      {"struct S < T > where for < 'a > T : Fn ( & 'a u8 )",
       "where for < 'a > T : Fn ( & 'a u8 )"},
      // New predicates come after the item's own, in byte order of the names.
      {"struct S < U , T >",
       "where T : :: core :: fmt :: Display , U : :: core :: fmt :: Display"},
      {"struct S < b , A >",
       "where A : :: core :: fmt :: Display , b : :: core :: fmt :: Display"},
      {"struct S < T > where Vec < T > : Debug",
       "where Vec < T > : Debug , T : :: core :: fmt :: Display"},
      {"struct S < T > where T :: Item : Debug",
       "where T :: Item : Debug , T : :: core :: fmt :: Display"},
      {"struct S < T > where :: T : Debug", "where :: T : Debug , T : :: core :: fmt :: Display"},
      {"struct S < T > where T < u8 > : Debug",
       "where T < u8 > : Debug , T : :: core :: fmt :: Display"},
      {"struct S < 'a , T > where & 'a T : Debug",
       "where & 'a T : Debug , T : :: core :: fmt :: Display"},
      {"struct S < T > where Self : Sized",
       "where Self : Sized , T : :: core :: fmt :: Display"},
      {"struct S < U , T > where U : 'static",
       "where U : 'static + :: core :: fmt :: Display , T : :: core :: fmt :: Display"},
      // A predicate on an unbounded parameter takes the bound where it stands.
      {"struct S < 'a , T > where T : 'a", "where T : 'a + :: core :: fmt :: Display"},
      {"struct S < 'a , 'b , T > where T : 'a , T : 'b",
       "where T : 'a + :: core :: fmt :: Display , T : 'b"},
      {"struct S < 'a , T > where T : 'a +", "where T : 'a + :: core :: fmt :: Display"},
      {"struct S < T > where T :", "where T : :: core :: fmt :: Display"},
      {"struct S < 'a , T > where T : 'a ,", "where T : 'a + :: core :: fmt :: Display ,"},
      // Trailing commas: kept, never doubled.
      {"struct S < T , U > where T : Clone ,",
       "where T : Clone , U : :: core :: fmt :: Display"},
      {"struct S < T > where T : Clone ,", "where T : Clone ,"},
      // Lifetime predicates are copied as written.
      {"struct S < 'a , 'b : 'a , T > where 'a : 'b , T : Clone", "where 'a : 'b , T : Clone"},
      {"struct S < 'a , 'b , T > where 'b : 'a",
       "where 'b : 'a , T : :: core :: fmt :: Display"},
      // Equal names make one entry, started by the later declaration.
      {"struct S < T : Debug , T >", "where T : :: core :: fmt :: Display"},
      {"struct S < T , T : Debug >", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to_string(where_clause_of(c.header)), c.expected) << c.header;
}

// The where clause as `text@span` per token, blank-separated; a punctuation
// carries J or A for its spacing.
std::string described(const TokenStream& stream) {
  std::string out;
  for (const TokenTree& tree : stream) {
    if (!out.empty()) out += ' ';
    if (const auto* p = std::get_if<Punct>(&tree))
      out += std::string(1, p->ch) + (p->spacing == Spacing::Joint ? "J" : "A");
    else
      out += to_string(TokenStream{tree});
    out += "@" + std::to_string(span_of(tree).id);
  }
  return out;
}

// `pattern` with every `#N` replaced by the id of the N-th token in reading
// order of the header, and every `DISPLAY` by the added bound as it must be:
// the first colon of each `::` at call-site, the second at mixed-site.
std::string spans(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '#') {
      std::size_t end = i + 1;
      while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
      const std::string n(pattern.substr(i + 1, end - i - 1));
      out += std::to_string(test::nth_span(static_cast<std::uint32_t>(std::stoul(n))).id);
      i = end;
    } else if (pattern.substr(i).starts_with("DISPLAY")) {
      out += ":J@0 :A@1 core@0 :J@0 :A@1 fmt@0 :J@0 :A@1 Display@0";
      i += 7;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

TEST(WhereClause, SpansOfWrittenAndAddedTokens) {
  const Case rows[] = {
      // A new predicate: `where` and `:` at call-site, the name with its declaration's span.
      // struct0 S1 <2 T3
      {"struct S < T >", "where@0 T@#3 :A@0 DISPLAY"},
      // The separators the derive adds are at call-site.
      // struct0 S1 <2 '3 a4 ,5 T6 ,7 U8 >9 where10 T11 :12 '13 a14
      {"struct S < 'a , T , U > where T : 'a",
       "where@#10 T@#11 :A@#12 'J@#13 a@#14 +A@0 DISPLAY ,A@0 U@#8 :A@0 DISPLAY"},
      // Written separators keep their spans.
      // struct0 S1 <2 T3 ,4 U5 >6 where7 T8 :9 Clone10 ,11
      {"struct S < T , U > where T : Clone ,",
       "where@#7 T@#8 :A@#9 Clone@#10 ,A@#11 U@#5 :A@0 DISPLAY"},
      // struct0 S1 <2 '3 a4 ,5 T6 >7 where8 T9 :10 '11 a12 +13
      {"struct S < 'a , T > where T : 'a +", "where@#8 T@#9 :A@#10 'J@#11 a@#12 +A@#13 DISPLAY"},
      // Of parameters with the same name, the later one is the key.
      // struct0 S1 <2 T3 :4 Debug5 ,6 T7
      {"struct S < T : Debug , T >", "where@0 T@#7 :A@0 DISPLAY"},
  };
  for (const Case& row : rows)
    EXPECT_EQ(described(where_clause_of(row.header)), spans(row.expected)) << row.header;
}

}  // namespace
}  // namespace tolvane::host
