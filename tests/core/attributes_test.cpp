// Attributes, through the derive: which paths name the derive's attributes,
// the single string argument of #[tolvane(...)] (accepted, or refused with
// the parser's message inside the derive's failure), and the forms of a doc
// attribute's value that read as a string literal.
//
// Messages are written out here rather than taken from the core's
// constants, so that a changed text shows up as a failing row.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

using test::literal;
using test::nth_span;
using test::tokens;

constexpr std::string_view paragraph_failure =
    "Paragraph breaks in multi-line doc comments are disabled by default by tolvane. Please "
    "consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] "
    "attribute to your type next to the derive";

/// What the derive makes of `input`, in short: `failure: MESSAGE`, `error:
/// MESSAGE` for a compile error, `none` for an implementation without a
/// message, or the messages' values joined by ` | `.
std::string summary(const TokenStream& input) {
  const Outcome outcome = run_derive(input);
  if (outcome.failure) return "failure: " + *outcome.failure;
  const std::string out = to_string(outcome.tokens);
  if (out.starts_with(":: core :: compile_error ! {")) {
    const auto* brace = std::get_if<Group>(&outcome.tokens.back());
    const auto* message = brace ? std::get_if<Literal>(&brace->stream.front()) : nullptr;
    return "error: " + (message ? message->string_value().value_or("?") : "?");
  }
  std::string messages;
  for (const test::WriteCall& call : test::write_calls(outcome.tokens)) {
    if (!messages.empty()) messages += " | ";
    messages += call.message.string_value().value_or("?");
  }
  return messages.empty() ? "none" : messages;
}

struct Row {
  std::string_view input;
  std::string expected;
};

// Only a path that is exactly the one identifier is the derive's: `::doc`,
// `a::tolvane` and the like belong to someone else.
TEST(Attributes, PathsThatNameTheDerivesAttributes) {
  const Row rows[] = {
      {R"(# [ doc = " d" ] struct S ;)", "d"},
      {R"(# [ :: doc = " d" ] struct S ;)", "none"},
      {R"(# [ a :: doc = " d" ] struct S ;)", "none"},
      {R"(# [ tolvane ( "t" ) ] # [ doc = " d" ] struct S ;)", "t"},
      {R"(# [ :: tolvane ( "t" ) ] # [ doc = " d" ] struct S ;)", "d"},
      {R"(# [ a :: tolvane ( "t" ) ] # [ doc = " d" ] struct S ;)", "d"},
      {R"(# [ a :: tolvane ] # [ doc = " d" ] struct S ;)", "d"},
      {R"(# [ :: tolvane = 1 ] # [ doc = " d" ] struct S ;)", "d"},
      {R"(# [ ignore_extra_doc_attributes ] # [ doc = " a" ] # [ doc = "" ] struct S ;)", "a"},
      {R"(# [ :: ignore_extra_doc_attributes ] # [ doc = " a" ] # [ doc = "" ] struct S ;)",
       "failure: " + std::string(paragraph_failure)},
  };
  for (const Row& row : rows) EXPECT_EQ(summary(tokens(row.input)), row.expected) << row.input;
}

struct ArgumentError {
  std::string_view attribute;
  std::optional<std::string_view> inserted;  // a literal's written form for `$`
  std::string_view message;
};

TEST(Attributes, StringArgumentErrors) {
  const ArgumentError rows[] = {
      {"# [ tolvane ]", {}, "expected attribute arguments in parentheses: #[tolvane(...)]"},
      {"# ! [ tolvane ]", {}, "expected attribute arguments in parentheses: #![tolvane(...)]"},
      {R"(# [ tolvane = "x" ])", {}, "expected parentheses: #[tolvane(...)]"},
      {"# [ tolvane ( ) ]", {}, "unexpected end of input, expected string literal"},
      {"# [ tolvane [ ] ]", {}, "unexpected end of input, expected string literal"},
      {"# [ tolvane ( 42 ) ]", {}, "expected string literal"},
      {"# [ tolvane ( text ) ]", {}, "expected string literal"},
      {"# [ tolvane ( $ ) ]", R"(b"x")", "expected string literal"},
      {"# [ tolvane ( $ ) ]", R"(br"x")", "expected string literal"},
      {"# [ tolvane ( $ ) ]", R"(c"x")", "expected string literal"},
      {"# [ tolvane ( $ ) ]", "'c'", "expected string literal"},
      {R"(# [ tolvane ( "a" , "b" ) ])", {}, "unexpected token"},
      {R"(# [ tolvane ( "a" "b" ) ])", {}, "unexpected token"},
      {R"(# [ tolvane { "a" ; } ])", {}, "unexpected token"},
  };
  for (const ArgumentError& row : rows) {
    std::vector<TokenTree> args;
    if (row.inserted) args.push_back(literal(*row.inserted));
    const TokenStream item = tokens(std::string(row.attribute) + " struct S ;", std::move(args));
    EXPECT_EQ(summary(item), "failure: #[tolvane(\"foo\")] must contain string arguments: Error(\"" +
                                 std::string(row.message) + "\")")
        << row.attribute;
  }
}

TEST(Attributes, StringArgumentAccepted) {
  struct Accepted {
    std::string_view attribute;  // with `$` for the literal
    std::string_view repr;
    std::string_view value;      // the message, after the format shorthand
    std::uint32_t at;            // the literal's token number
  };
  const Accepted rows[] = {
      {"# [ tolvane ( $ ) ]", R"("a {0}")", "a {}", 4},
      {"# [ tolvane [ $ ] ]", R"("a")", "a", 4},
      {"# [ tolvane { $ } ]", R"("a")", "a", 4},
      {"# [ tolvane ( $ ) ]", R"(r"a\n")", R"(a\n)", 4},
      {"# [ tolvane ( $ ) ]", R"(r#"a"b"#)", R"(a"b)", 4},
      {"# ! [ tolvane ( $ ) ]", R"("inner")", "inner", 5},
  };
  for (const Accepted& row : rows) {
    const TokenStream item = tokens(std::string(row.attribute) + " struct S ;", {literal(row.repr)});
    const std::vector<test::WriteCall> writes = test::write_calls(test::derived(item));
    ASSERT_EQ(writes.size(), 1u) << row.repr;
    EXPECT_EQ(writes[0].message.string_value(), std::string(row.value)) << row.repr;
    EXPECT_EQ(writes[0].message.span, nth_span(row.at)) << row.repr;
  }
}

TEST(Attributes, StringArgumentInsideNoneGroups) {
  // # [ tolvane ( «...» ) ]: the None group is token 4, its contents from 5.
  const std::vector<test::WriteCall> found = test::write_calls(
      test::derived(tokens("# [ tolvane ( $ ) ] struct S ;", {test::none_group(R"("x")")})));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message.repr, R"("x")");
  EXPECT_EQ(found[0].message.span, nth_span(5));

  const std::string argument = R"(failure: #[tolvane("foo")] must contain string arguments: )";
  EXPECT_EQ(summary(tokens("# [ tolvane ( $ ) ] struct S ;", {test::none_group("42")})),
            argument + R"(Error("expected string literal"))");
  EXPECT_EQ(summary(tokens("# [ tolvane ( $ ) ] struct S ;", {test::none_group("")})),
            argument + R"(Error("unexpected end of input, expected string literal"))");
}

// `# [ doc = VALUE ]`: a string literal standing alone, looked for through
// None-delimited groups; anything else is the "not implemented" failure.
TEST(Attributes, DocValueIsAStringLiteral) {
  const TokenTree x = literal(R"("x")");
  const TokenTree none_x = Group{Delimiter::None, {x}, Span::call_site()};
  const struct {
    std::string_view value;  // `$` for the trees below, in order
    std::vector<TokenTree> trees;
    std::string expected;
  } rows[] = {
      {"$", {x}, "x"},
      {"$", {literal(R"(r#"x"#)")}, "x"},
      {"$", {none_x}, "x"},
      {"$", {Group{Delimiter::None, {none_x}, Span::call_site()}}, "x"},
      {"$ $", {x, x}, "failure: not implemented"},
      {"$", {literal("42")}, "failure: not implemented"},
      {"$", {literal(R"(b"x")")}, "failure: not implemented"},
      {"( $ )", {x}, "failure: not implemented"},
      {"$", {Group{Delimiter::None, {x, x}, Span::call_site()}}, "failure: not implemented"},
      // No value at all, or an empty fragment, is no expression: a parse error.
      {"", {}, "error: unexpected end of input, expected expression"},
      {"$", {Group{Delimiter::None, {}, Span::call_site()}},
       "error: unexpected end of input, expected expression"},
  };
  for (const auto& row : rows) {
    const TokenStream item = tokens("# [ doc = " + std::string(row.value) + " ] struct S ;", row.trees);
    EXPECT_EQ(summary(item), row.expected) << to_string(item);
  }
}

}  // namespace
}  // namespace tolvane::host
