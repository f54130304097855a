// Display bounds: item headers in, the printed where clause of the impl out;
// then the spans the bound and a new predicate carry, and join_paths itself.
#include "tolvane/where_clause.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_tokens.hpp"
#include "tolvane/error.hpp"
#include "tolvane/syntax.hpp"
#include "tolvane/token.hpp"

namespace tolvane {
namespace {

using test::nth_span;
using test::tokens;

// Headers are in token notation; a body of `{ }` makes them items.
Item parsed(std::string_view header) {
  // The body is appended after the header, so it is numbered last and the n-th token of the header
  // still has the span nth_span(n): in `struct S < T >` the name T is token 3.
  Result<Item> item = parse_item(tokens(std::string(header) + " { }"));
  if (!item.ok()) ADD_FAILURE() << header << ": parse error: " << item.error().message;
  // ADD_FAILURE does not stop the test, so a header that fails to parse yields an empty Item and
  // the remaining rows of a table still run.
  return item.ok() ? std::move(item).value() : Item{};
}

// The printed text carries no spans, so tests that care where a token came from use described()
// instead.
std::string printed(const WhereClause& clause) {
  TokenStream out;
  append_where_clause(out, clause);
  return to_string(out);
}

// The item's own where clause is the starting point: its predicates come back in the result, with
// the added bounds and predicates merged in.
WhereClause generated(const Item& item) {
  return generate_where_clause(item.generics, item.generics.where_clause);
}

// `expected` is the whole clause, `where` included; an empty one means that nothing at all is
// printed.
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
  for (const Case& c : cases) {
    const Item item = parsed(c.header);
    // The header is streamed because it is the only thing that tells which row failed.
    EXPECT_EQ(printed(generated(item)), c.expected) << c.header;
  }
}

// One token as `text@span`, a punctuation with J or A for its spacing.
std::string describe(const TokenTree& tree) {
  std::string out;
  // Spacing is spelled out so that the two halves of `::` can be told apart: a joint `:` followed
  // by one that stands alone.
  if (const auto* p = std::get_if<Punct>(&tree))
    out = std::string(1, p->ch) + (p->spacing == Spacing::Joint ? "J" : "A");
  else
    out = to_string(tree);
  // The id is written raw. Expected text for an input token must therefore go through
  // nth_span(n).id, which adds first_input_span_id.
  return out + "@" + std::to_string(span_of(tree).id);
}

// Only the top level is listed: a group makes one entry, with its own span, and its contents get
// none.
std::vector<std::string> described(const TokenStream& stream) {
  std::vector<std::string> out;
  for (const TokenTree& tree : stream) out.push_back(describe(tree));
  return out;
}

// Three segments of three tokens each. The two colons of a `::` carry different ids, 0 and 1. The
// same list checks both the generated bound and join_paths, so the two must agree token for token.
const std::vector<std::string> display_bound_tokens = {
    ":J@0", ":A@1", "core@0", ":J@0", ":A@1", "fmt@0", ":J@0", ":A@1", "Display@0"};

// The Item is a temporary that is gone after this statement, so the clause has to stay usable
// without it.
TEST(WhereClause, NewPredicateKeepsTheDeclarationSpan) {
  // struct(0) S(1) <(2) T(3)
  const WhereClause clause = generated(parsed("struct S < T >"));
  EXPECT_EQ(clause.where_token.span, Span::call_site());
  // ASSERT rather than EXPECT: the next line indexes the list, which must not happen when it is
  // empty.
  ASSERT_EQ(clause.predicates.size(), 1u);
  const WherePredicate& predicate = clause.predicates[0].first;
  EXPECT_EQ(described(predicate.bounded_ty),
            std::vector<std::string>{"T@" + std::to_string(nth_span(3).id)});
  // The name is held twice, as the tokens of bounded_ty and as bare_ident, and both must point at
  // the declaration of T.
  EXPECT_EQ(predicate.bare_ident.value().span, nth_span(3));
  EXPECT_EQ(predicate.colon.span, Span::call_site());
  ASSERT_EQ(predicate.bounds.size(), 1u);
  EXPECT_EQ(described(predicate.bounds[0].first.tokens), display_bound_tokens);
}

// One header exercises both kinds of added separator: T has only a lifetime bound, so its
// predicate grows by `+` and the bound, while U has no predicate and needs a `,` before its new
// one.
TEST(WhereClause, AddedSeparatorsAreAtCallSite) {
  const WhereClause clause = generated(parsed("struct S < 'a , T , U > where T : 'a"));
  ASSERT_EQ(clause.predicates.size(), 2u);
  const auto& bounds = clause.predicates[0].first.bounds;
  ASSERT_EQ(bounds.size(), 2u);
  ASSERT_TRUE(bounds[0].second.has_value());
  EXPECT_EQ(describe(*bounds[0].second), "+A@0");
  EXPECT_EQ(described(bounds[1].first.tokens), display_bound_tokens);
  // Each entry is paired with the separator that follows it, so the comma between T and U belongs
  // to the first predicate.
  ASSERT_TRUE(clause.predicates[0].second.has_value());
  EXPECT_EQ(describe(*clause.predicates[0].second), ",A@0");
}

// A trailing separator in the source becomes the one between the old entry and the added one. Its
// span proves that it was reused: a freshly made one would print the same.
TEST(WhereClause, WrittenSeparatorsKeepTheirSpans) {
  // struct(0) S(1) <(2) T(3) ,(4) U(5) >(6) where(7) T(8) :(9) Clone(10) ,(11)
  const WhereClause comma = generated(parsed("struct S < T , U > where T : Clone ,"));
  ASSERT_EQ(comma.predicates.size(), 2u);
  ASSERT_TRUE(comma.predicates[0].second.has_value());
  EXPECT_EQ(comma.predicates[0].second->span, nth_span(11));

  // struct(0) S(1) <(2) '(3) a(4) ,(5) T(6) >(7) where(8) T(9) :(10) '(11) a(12) +(13)
  const WhereClause plus = generated(parsed("struct S < 'a , T > where T : 'a +"));
  ASSERT_EQ(plus.predicates.size(), 1u);
  const auto& bounds = plus.predicates[0].first.bounds;
  // The lifetime and the added bound; the written `+` sits between them, stored with the lifetime.
  ASSERT_EQ(bounds.size(), 2u);
  ASSERT_TRUE(bounds[0].second.has_value());
  EXPECT_EQ(bounds[0].second->span, nth_span(13));
}

// Both declarations would print as the same `T`, so only the span, token 7 and not 3, shows which
// one the predicate was made from.
TEST(WhereClause, LaterParameterOfTheSameNameIsTheKey) {
  // struct(0) S(1) <(2) T(3) :(4) Debug(5) ,(6) T(7)
  const WhereClause clause = generated(parsed("struct S < T : Debug , T >"));
  ASSERT_EQ(clause.predicates.size(), 1u);
  EXPECT_EQ(clause.predicates[0].first.bare_ident.value().span, nth_span(7));
}

TEST(JoinPaths, AbsoluteAndRelative) {
  EXPECT_EQ(described(join_paths({"core", "fmt", "Display"}, PathStart::Absolute)),
            display_bound_tokens);
  // The parentheses keep the commas of the braced list from being read as separators of the
  // macro's arguments. A relative path has `::` only between names, so two names give four tokens.
  EXPECT_EQ(described(join_paths({"a", "b"}, PathStart::Relative)),
            (std::vector<std::string>{"a@0", ":J@0", ":A@1", "b@0"}));
  EXPECT_EQ(described(join_paths({"x"}, PathStart::Relative)), std::vector<std::string>{"x@0"});
}

TEST(JoinPaths, EmptyListFails) {
  try {
    (void)join_paths({}, PathStart::Absolute);
    // Reached only when nothing was thrown; an exception of another type passes the handler below
    // and is reported by the test framework.
    ADD_FAILURE() << "join_paths accepted an empty list";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message(), "assertion failed: !name_segments.is_empty()");
  }
}

}  // namespace
}  // namespace tolvane
