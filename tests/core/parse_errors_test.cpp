// Parse errors, through the derive: items in token notation, the compile
// error that the derive returns out, its message and the span it points at.
//
// Messages are written out here rather than taken from the parser's
// constants, so that a changed text shows up as a failing row.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

struct Failing {
  std::string_view input;
  std::string_view message;
  std::optional<std::uint32_t> at;  // token number; none: the call site
};

TEST(ParseErrors, MessageAndSpan) {
  const Failing rows[] = {
      {"fn f ( ) { }", "expected `struct`, `enum` or `union`", 0},
      {"pub trait T { }", "expected `struct`, `enum` or `union`", 1},
      {"", "unexpected end of input, expected `struct`, `enum` or `union`", std::nullopt},
      {"struct", "unexpected end of input, expected identifier", std::nullopt},
      {"struct fn ;", "expected identifier, found keyword `fn`", 1},
      {"struct 3 ;", "expected identifier", 1},
      {"struct S x", "expected `where`, `{`, `(` or `;`", 2},
      {"struct S where T : X", "unexpected end of input, expected `{` or `;`", std::nullopt},
      {"struct S ( u8 )", "unexpected end of input, expected `;`", std::nullopt},
      {"struct S ( u8 ) { }", "expected `;`", 4},
      {"struct S { a u8 }", "expected `:`", 4},
      {"struct S { a }", "unexpected end of input, expected `:`", 2},
      {"struct S { a : u8 ; b : u8 }", "expected `,`", 6},
      // A type is a run of tokens, so `u8 b` reads as one and the `:` is at fault.
      {"struct S { a : u8 b : u8 }", "expected `,`", 7},
      {"struct S { a : }", "unexpected end of input, expected type", 2},
      {"struct S { a : , }", "expected type", 5},
      {"struct S { a : Vec < u8 }", "unexpected end of input, expected `>`", 2},
      {"struct S { self : u8 }", "expected identifier, found keyword `self`", 3},
      {"struct S < T", "unexpected end of input, expected `,` or `>`", std::nullopt},
      {"struct S < T u8 > ;", "expected `,` or `>`", 4},
      {"struct S < T = > ;", "expected type", 5},
      {"struct S < const N > ;", "expected `:`", 5},
      {"struct S < T : + Clone > ;", "expected bound", 5},
      {"struct S < 'a : Clone > ;", "expected lifetime", 6},
      {"struct S < T > where T Clone ;", "expected `:`", 8},
      {"struct S < T > where 'a X ;", "expected `:`", 8},
      {"struct S < T > where T : X > ;", "expected `,`", 9},
      {"struct S < T > where for < 'a T : X ;", "unexpected end of input, expected `>`",
       std::nullopt},
      {"enum E ;", "expected `{`", 2},
      {"enum E { A B }", "expected `,`", 4},
      {"enum E { A = }", "unexpected end of input, expected expression", 2},
      {"enum E { A = , B }", "expected expression", 5},
      {"enum E { 1 }", "expected identifier", 3},
      {"union U ;", "expected `{`", 2},
      {"union U ( u8 ) ;", "expected `{`", 2},
      {"# struct S ;", "expected `[`", 1},
      {"# [ ] struct S ;", "unexpected end of input, expected identifier", 1},
      {"# [ a b ] struct S ;", "unexpected token", 3},
      {"# [ a = ] struct S ;", "unexpected end of input, expected expression", 1},
      {"# [ a ( ) ( ) ] struct S ;", "unexpected token", 4},
      {"pub ( in ) struct S ;", "unexpected end of input, expected identifier", 1},
      {"pub ( in a b ) struct S ;", "unexpected token", 4},
      // Tokens after a complete item.
      {"struct S ; struct T ;", "unexpected token", 3},
      {"struct S < T > where T : Clone { } x", "unexpected token", 10},
      {"enum E { } ;", "unexpected token", 3},
  };
  for (const Failing& row : rows) {
    const Span at = row.at ? test::nth_span(*row.at) : Span::call_site();
    test::check_error(test::tokens(row.input), row.message, at, at);
  }
}

// The compile-error form: `:: core :: compile_error ! { "..." }`, the path's
// `::` joint then alone, the message a string literal of the error's text.
TEST(ParseErrors, CompileErrorForm) {
  const Outcome outcome = run_derive(test::tokens("union U { a : u32 }"));
  ASSERT_FALSE(outcome.failure);
  const TokenStream& out = outcome.tokens;
  ASSERT_EQ(out.size(), 8u) << to_string(out);
  for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    EXPECT_EQ(std::get<Punct>(out[i]).spacing, Spacing::Joint) << i;
    EXPECT_EQ(std::get<Punct>(out[i + 1]).spacing, Spacing::Alone) << i;
  }
  EXPECT_EQ(std::get<Punct>(out[6]).spacing, Spacing::Alone);
  const auto& group = std::get<Group>(out[7]);
  EXPECT_EQ(group.delimiter, Delimiter::Brace);
  ASSERT_EQ(group.stream.size(), 1u);
  EXPECT_EQ(std::get<Literal>(group.stream[0]).string_value(), "Unions are not supported");
}

}  // namespace
}  // namespace tolvane::host
