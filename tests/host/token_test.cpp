// Host token model: string literal values, escaping, identifiers and the
// printer.
#include "tolvane/host/token.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

TEST(LiteralValue, DecodesStringLiteralsOfEveryForm) {
  // The row with a NUL passes its length, 15, because the text would otherwise stop at the zero
  // byte. A backslash before a line break removes the break and the white space after it, blank
  // lines included. A CRLF inside a string decodes to one line feed, and a suffix is not part of
  // the value.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {R"("plain")", "plain"},
      {R"("")", ""},
      {R"("a\nb\tc\rd\\e\"f\'g\0h")", std::string_view("a\nb\tc\rd\\e\"f'g\0h", 15)},
      {R"("\x41\x7F")", "A\x7F"},
      {R"("\u{48}\u{e9}\u{20AC}\u{1F600}\u{10_FFFF}")", "H\u00e9\u20ac\U0001F600\U0010FFFF"},
      {"\"line \\\n     continued\"", "line continued"},
      {"\"line \\\r\n \t\n  continued\"", "line continued"},
      {"\"crlf\r\ninside\"", "crlf\ninside"},
      {R"("suffixed"sfx)", "suffixed"},
      {R"(r"raw \n {x}")", R"(raw \n {x})"},
      {R"(r#"raw "quoted""#)", R"(raw "quoted")"},
      {R"(r##"a "# b"##)", R"(a "# b)"},
      {R"("é ü")", "é ü"},
  };
  for (const auto& [repr, value] : rows) {
    const std::optional<std::string> decoded = Literal{std::string(repr), Span{}}.string_value();
    ASSERT_TRUE(decoded) << repr;
    EXPECT_EQ(*decoded, value) << repr;
  }
}

TEST(LiteralValue, RefusesWhatIsNoStringOrIsMalformed) {
  // \x80 is refused because \x ends at 7F in a string, D800 is a surrogate, and 110000 lies past
  // the last code point. The row "\"\\\"" is an open string, since its last quote is escaped.
  const std::string_view rows[] = {
      "42", "'c'", R"(b"bytes")", R"(br"raw bytes")", R"(c"c string")", R"(cr"raw c")",
      R"("\q")", R"("\x80")", R"("\x4")", R"("\u{}")", R"("\u{110000}")", R"("\u{D800}")",
      R"("\u{1234567}")", R"("\u1234")", R"("\u{41")", "\"\\\"", "\"", R"(r#"open")",
      "\"lone\rcr\"",
  };
  for (std::string_view repr : rows)
    EXPECT_FALSE((Literal{std::string(repr), Span{}}.string_value())) << repr;
}

TEST(LiteralString, EscapesSoThatTheValueRoundTrips) {
  const std::string_view values[] = {
      "plain", "", "quote \" and backslash \\", "line\nfeed\r\ttab",
      std::string_view("nul\0byte", 8), "\x01\x1f\x7f", "é €", "{x} }}"};
  for (std::string_view value : values) {
    const Literal lit = Literal::string(value, Span{5});
    EXPECT_EQ(lit.span, Span{5});
    // Compares the decoded value, so the choice of escapes is free here. The check after the loop
    // pins the spelling for one value.
    EXPECT_EQ(lit.string_value(), std::string(value)) << lit.repr;
  }
  EXPECT_EQ(Literal::string("a\"b\n", Span{}).repr, R"("a\"b\n")");
}

// The cases are shared with the Rust decoder's copy of the rule
// (tests/wire_contract.rs), which the file says how to read.
TEST(Ident, AcceptsWhatTheCompilerCanBuild) {
  std::ifstream cases(TOLVANE_TESTS_DIR "/contract/identifiers.txt");
  // Without the file the loop would run zero times and check nothing.
  ASSERT_TRUE(cases) << "tests/contract/identifiers.txt";
  int count = 0;
  for (std::string line; std::getline(cases, line);) {
    if (line.starts_with('#')) continue;
    ASSERT_TRUE(line.starts_with('+') || line.starts_with('-')) << line;
    // A sign followed by a blank is cut off with the blank. A bare sign is cut alone, which leaves
    // the empty text as a case.
    const std::string text = line.substr(line.starts_with("+ ") || line.starts_with("- ") ? 2 : 1);
    EXPECT_EQ(is_valid_ident(text), line[0] == '+') << text;
    ++count;
  }
  EXPECT_GT(count, 10);
  EXPECT_THROW((void)Ident::make("a-b", Span{}), std::exception);
}

TEST(Printer, WritesTokenNotation) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {":: core :: fmt", ":: core :: fmt"},
      {"fn f ( ) -> u8 { }", "fn f ( ) -> u8 { }"},
      {"match x { A => { } , }", "match x { A => { } , }"},
      {"a ..= b", "a ..= b"},
      {"& 'a T", "& 'a T"},
      {"# [ doc = \"x\" ]", "# [ doc = \"x\" ]"},
      {"[ ( ) ]", "[ ( ) ]"},
  };
  for (const auto& [notation, printed] : rows)
    EXPECT_EQ(to_string(test::tokens(notation)), printed) << notation;
  // A None group has no delimiters to print, so its print cannot be told from the same tokens
  // without a group.
  TokenStream none{Group{Delimiter::None, test::tokens("a + b"), Span{}}};
  EXPECT_EQ(to_string(none), "a + b");
}

}  // namespace
}  // namespace tolvane::host
