// Format shorthand, through the derive: the text of a #[tolvane("...")]
// message in, the write call's format literal and argument tokens out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

// # [ tolvane ( "..." ) ] struct D ; : the message literal is token 4.
const Span message_span = test::nth_span(4);

/// The one write call of the struct whose message literal is `message`.
test::WriteCall write_call(Literal message) {
  const TokenStream item = test::tokens("# [ tolvane ( $ ) ] struct D ;", {std::move(message)});
  const std::vector<test::WriteCall> writes = test::write_calls(test::derived(item));
  if (writes.size() != 1) {
    ADD_FAILURE() << writes.size() << " write calls";
    return {Literal{}, {}};
  }
  return writes[0];
}

struct Rewrite {
  std::string_view text;
  std::string_view rewritten;  // the new literal's written form
  std::string_view args;
};

void check(const Rewrite& row) {
  const test::WriteCall call = write_call(Literal::string(row.text, Span::call_site()));
  EXPECT_EQ(call.message.repr, row.rewritten) << row.text;
  EXPECT_EQ(to_string(call.args), row.args) << row.text;
  EXPECT_EQ(call.message.span, message_span) << row.text;
  for (const TokenTree& t : call.args) EXPECT_EQ(span_of(t), message_span) << row.text;
}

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
      // A name stops at the first character outside [A-Za-z0-9_], a number
      // at the first that is no digit (and keeps its leading zeros).
      {"{ab_9:?}", R"("{:?}")", ", ab_9"},
      {"{0012x}", R"("{x}")", ", _0012"},
  };
  for (const Rewrite& row : rows) check(row);
}

TEST(ExpandShorthand, LeavesTheWholeRecordWhenOnePlaceholderCannotMove) {
  const std::string_view texts[] = {
      "{a} and {}", "{:?}", "value {", "value {x", "value {7", "{é}", "{ x}", "{x} {x", "{abc",
  };
  for (std::string_view text : texts) {
    const Literal original = Literal::string(text, Span::call_site());
    const test::WriteCall call = write_call(original);
    EXPECT_EQ(call.message.repr, original.repr) << text;
    EXPECT_EQ(call.message.span, message_span) << text;
    EXPECT_TRUE(call.args.empty()) << text;
  }
}

TEST(ExpandShorthand, RawLiteralBecomesAnOrdinaryOne) {
  const test::WriteCall call = write_call(Literal{R"(r#"say "{x}""#)", Span::call_site()});
  EXPECT_EQ(call.message.repr, R"("say \"{}\"")");
  EXPECT_EQ(to_string(call.args), ", x");
}

}  // namespace
}  // namespace tolvane::host
