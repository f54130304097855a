// Format shorthand, through the derive: the text of a #[tolvane("...")]
// message in, the write call's format literal and argument tokens out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

namespace tolvane::host {
namespace {

// Where a placeholder's argument comes from: the message's own span, or a
// span located at the message that resolves as a binding of the pattern
// does (so a message from a macro's caller still finds fields written in the
// macro's body, and the other way round).
struct Expected {
  Span located;
  std::optional<Span> resolved;  // none: the message's span itself
};

struct SpanRow {
  std::string_view item;
  std::vector<Expected> args;  // of every write call, in order
};

void check(const SpanRow& row) {
  const Outcome outcome = run_derive(test::tokens(row.item));
  ASSERT_FALSE(outcome.failure) << row.item << ": " << *outcome.failure;
  std::vector<Span> spans;
  for (const test::WriteCall& call : test::write_calls(outcome.tokens))
    for (const TokenTree& t : call.args)
      if (std::holds_alternative<Ident>(t)) spans.push_back(span_of(t));
  ASSERT_EQ(spans.size(), row.args.size()) << row.item;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const Expected& want = row.args[k];
    if (!want.resolved) {
      EXPECT_EQ(spans[k], want.located) << row.item << ", argument " << k;
      continue;
    }
    ASSERT_GE(spans[k].id, outcome.first_derived) << row.item << ", argument " << k;
    const DerivedSpan got = outcome.derived.at(spans[k].id - outcome.first_derived);
    EXPECT_EQ(got, (DerivedSpan{want.located, *want.resolved})) << row.item << ", argument " << k;
    EXPECT_EQ(outcome.located(spans[k]), want.located) << row.item;
  }
}

TEST(PlaceholderSpans, BindingsResolveAsThePatternAndStayAtTheMessage) {
  using test::nth_span;
  const Span call_site = Span::call_site();
  const SpanRow rows[] = {
      // # [ tolvane ( "..." ) ] struct S { name : u8 }: the literal is token
      // 4, the field's name token 8.
      {R"(# [ tolvane ( "{name}" ) ] struct S { name : u8 })", {{nth_span(4), nth_span(8)}}},
      {R"(# [ tolvane ( "{name} {name:?}" ) ] struct S { name : u8 , other : u8 })",
       {{nth_span(4), nth_span(8)}, {nth_span(4), nth_span(8)}}},
      {R"(# [ tolvane ( "{other}" ) ] struct S { name : u8 , other : u8 })",
       {{nth_span(4), nth_span(12)}}},
      // No binding of that name: a constant in the message's scope, or a
      // misspelt field the compiler reports at the message.
      {R"(# [ tolvane ( "{LIMIT} {nmae}" ) ] struct S { name : u8 })",
       {{nth_span(4), {}}, {nth_span(4), {}}}},
      {R"(# [ tolvane ( "{0}" ) ] struct S { name : u8 })", {{nth_span(4), {}}}},
      // Positional fields bind `_N` at the call site; `_01` and `_2` are no
      // binding of a two-field tuple.
      {R"(# [ tolvane ( "{0} {1} {2} {01}" ) ] struct T ( u8 , u8 ) ;)",
       {{nth_span(4), call_site}, {nth_span(4), call_site}, {nth_span(4), {}}, {nth_span(4), {}}}},
      {R"(# [ tolvane ( "{0}" ) ] struct U ;)", {{nth_span(4), {}}}},
      // enum E { # [ tolvane ( "{code}" ) ] V { code : u8 } }: the literal is
      // token 7, the field's name 10.
      {R"(enum E { # [ tolvane ( "{code}" ) ] V { code : u8 } })", {{nth_span(7), nth_span(10)}}},
      // The enum's own message is written in every arm, over that arm's
      // bindings: its literal is token 7, the variant's 15; the unit variant
      // binds nothing.
      {R"(# [ prefix_enum_doc_attributes ] # [ tolvane ( "{0}" ) ] enum E { # [ tolvane ( "{0}" ) ] V ( u8 ) , # [ tolvane ( "w" ) ] W })",
       {{nth_span(7), call_site}, {nth_span(15), call_site}, {nth_span(7), {}}}},
  };
  for (const SpanRow& row : rows) check(row);
}

TEST(PlaceholderSpans, EachIsAtTheDocLiteralThatHoldsIt) {
  using test::nth_span;
  const Span call_site = Span::call_site();
  // Three doc attributes: their literals are tokens 4, 9 and 14, and a
  // struct's first field name follows at 18.
  const SpanRow rows[] = {
      // A misspelt name on the third line is reported there; a field's name
      // on the second is located there and resolves as the binding.
      {R"(# [ doc = " Disk" ] # [ doc = " {name} is" ] # [ doc = " {nmae} full" ] struct S { name : u8 })",
       {{nth_span(9), nth_span(18)}, {nth_span(14), {}}}},
      // Names on the first line stay at it; two on one line share it.
      {R"(# [ doc = " {name} and {nmae}" ] # [ doc = " b" ] # [ doc = " c {name}" ] struct S { name : u8 })",
       {{nth_span(4), nth_span(18)}, {nth_span(4), {}}, {nth_span(14), nth_span(18)}}},
      {R"(# [ doc = " a" ] # [ doc = " {1} {0}" ] # [ doc = " {1}" ] struct T ( u8 , u8 ) ;)",
       {{nth_span(9), call_site}, {nth_span(9), call_site}, {nth_span(14), call_site}}},
      // One literal over several lines is one place.
      {"# [ doc = \" a\n {nmae}\n c\" ] struct S { name : u8 }", {{nth_span(4), {}}}},
      // After the switch's paragraph break nothing is read: the literals are
      // 7, 12 and 17, the field name 21.
      {R"(# [ ignore_extra_doc_attributes ] # [ doc = " {name}" ] # [ doc = "" ] # [ doc = " {name}" ] struct S { name : u8 })",
       {{nth_span(7), nth_span(21)}}},
      // The explicit message wins over the doc lines, and holds every name:
      // its literal is token 19, the field name 23.
      {R"(# [ doc = " a" ] # [ doc = " {x}" ] # [ doc = " c" ] # [ tolvane ( "{name} {nmae}" ) ] struct S { name : u8 })",
       {{nth_span(19), nth_span(23)}, {nth_span(19), {}}}},
      // Each variant's lines are its own, and so are the enum's, which every
      // arm writes: # [ prefix_enum_doc_attributes ] then the enum's
      // literals 7 and 12, the variants' 20 and 25 (field 28), 36 and 41
      // (field 44).
      {R"(# [ prefix_enum_doc_attributes ] # [ doc = " e" ] # [ doc = " {x}" ] enum E { )"
       R"(# [ doc = " a" ] # [ doc = " {a}" ] A { a : u8 } , # [ doc = " b {b}" ] # [ doc = " {bb}" ] B { b : u8 } })",
       {{nth_span(12), {}}, {nth_span(25), nth_span(28)}, {nth_span(12), {}},
        {nth_span(36), nth_span(44)}, {nth_span(41), {}}}},
  };
  for (const SpanRow& row : rows) check(row);
}

}  // namespace
}  // namespace tolvane::host
