// Format shorthand: message text in, rewritten text and argument tokens out.
#include "tolvane/fmt.hpp"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Runs expand_shorthand on Display records and compares the rewritten literal and the argument
// tokens with their expected renderings. Names move from the placeholders into args in reading
// order, and the span 7 given to the literal is expected on the argument tokens too. take_ident
// and take_int are also checked alone.
constexpr Span message_span{7};

struct Rewrite {
  std::string_view text;
  std::string_view rewritten;  // the new literal's written form
  std::string_view args;
};

// Arguments start empty, and each one added brings its own comma in front, hence expected texts
// such as ", _0 , _1".
void check(const Rewrite& row) {
  Display display{Literal::string(row.text, message_span), {}};
  expand_shorthand(display);
  EXPECT_EQ(display.fmt.repr, row.rewritten) << row.text;
  EXPECT_EQ(to_string(display.args), row.args) << row.text;
  EXPECT_EQ(display.fmt.span, message_span) << row.text;
  for (const TokenTree& t : display.args) EXPECT_EQ(span_of(t), message_span) << row.text;
}

// Doubled braces are read as escapes first: in "{{{x}" the first two stay and {x} becomes {}. A
// repeated name is passed again.
TEST(ExpandShorthand, RewritesEveryPlaceholderName) {
  const Rewrite rows[] = {
      {"value {x}", R"("value {}")", ", x"},
      {"{0} and {1:?}", R"("{} and {:?}")", ", _0 , _1"},
      {"{x} {x}", R"("{} {}")", ", x , x"},
      {"{{x}} and {y}", R"("{{x}} and {}")", ", y"},
      {"{{{x}", R"("{{{}")", ", x"},
      {"no placeholders", R"("no placeholders")", ""},
      {"{x-y}", R"("{-y}")", ", x"},
      {"{0x}", R"("{x}")", ", _0"},
      {"{x:>w$}", R"("{:>w$}")", ", x"},
      {"{name:?} of {cap:>8}", R"("{:?} of {:>8}")", ", name , cap"},
      {"{_}", R"("{}")", ", _"},
      {"{self}", R"("{}")", ", self"},
      {"{007}", R"("{}")", ", _007"},
      {"{12}", R"("{}")", ", _12"},
      {"{xé}", R"("{é}")", ", x"},
      {"{{x}}", R"("{{x}}")", ""},
      {"a }} b {x}", R"("a }} b {}")", ", x"},
      {"line\n{x}", R"("line\n{}")", ", x"},
  };
  for (const Rewrite& row : rows) check(row);
}

// The rewrite is all or nothing: "{a} and {}" keeps even {a}, because {} has no name to move.
TEST(ExpandShorthand, LeavesTheWholeRecordWhenOnePlaceholderCannotMove) {
  const std::string_view texts[] = {
      "{a} and {}", "{:?}", "value {", "value {x", "value {7", "{é}", "{ x}", "{x} {x",
  };
  for (std::string_view text : texts) {
    const Literal original = Literal::string(text, message_span);
    Display display{original, {}};
    expand_shorthand(display);
    EXPECT_EQ(display.fmt.repr, original.repr) << text;
    EXPECT_TRUE(display.args.empty()) << text;
  }
}

TEST(ExpandShorthand, RawLiteralBecomesAnOrdinaryOne) {
  Display display{Literal{R"(r#"say "{x}""#)", message_span}, {}};
  expand_shorthand(display);
  EXPECT_EQ(display.fmt.repr, R"("say \"{}\"")");
  EXPECT_EQ(to_string(display.args), ", x");
}

// Both functions shorten the view passed in; take_int adds an underscore because an identifier
// cannot start with a digit.
TEST(TakeName, StopsAtTheFirstCharacterOutsideTheName) {
  std::string_view rest = "ab_9:?}";
  EXPECT_EQ(take_ident(rest), "ab_9");
  EXPECT_EQ(rest, ":?}");
  rest = "0012x";
  EXPECT_EQ(take_int(rest), "_0012");
  EXPECT_EQ(rest, "x");
  rest = "abc";
  EXPECT_EQ(take_ident(rest), "abc");
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace tolvane
