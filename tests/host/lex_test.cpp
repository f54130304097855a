// Lexer tests: source text in, token notation (or an error with its
// position) out.
#include "tolvane/host/lex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::host {
namespace {

// One table row. The expected text is either the printed tokens or what error() builds, so a
// single table can mix accepted and refused sources.
struct Case {
  std::string source;
  std::string expected;
};

// `error LINE:COL: MESSAGE`, MESSAGE followed by `what` in backticks if given.
std::string error(std::uint32_t line, std::uint32_t column, std::string_view message,
                  std::string_view what = {}) {
  std::string out = "error ";
  out += std::to_string(line);
  out += ':';
  out += std::to_string(column);
  out += ": ";
  out += message;
  // With an empty what the text ends after message. error(1, 3, m::unknown_start, "\\") gives
  // "error 1:3: ", the message and then a backslash in backticks. A row whose tail has another
  // shape, like the mismatched closing delimiter, puts it into message itself.
  if (!what.empty()) {
    out += '`';
    out += what;
    out += '`';
  }
  return out;
}

// Runs the lexer and folds both outcomes into one string. On failure just the error is reported:
// position_of turns its byte offset into a line and column, and no tokens are printed.
std::string lex_to_notation(const std::string& source) {
  SourceFile file = make_source_file("test.rs", source);
  const Lexed lexed = lex(file);
  if (lexed.error) {
    const Position p = position_of(file, lexed.error->offset);
    return error(p.line, p.column, lexed.error->message);
  }
  return to_string(lexed.tokens);
}

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Not fatal, so one bad row does not hide the rows after it. The source is printed because
    // nothing else tells which row failed.
    EXPECT_EQ(lex_to_notation(c.source), c.expected) << "source: " << c.source;
  }
}


// Every literal keeps its written form, suffix included.
TEST(Lex, LiteralsKeepTheirWrittenForm) {
  const std::vector<std::string> literals = {
      // characters and bytes
      "'a'", "'\\n'", "'\\''", "'\"'", "'\\\\'", "'\\u{1F600}'", "'\\x7f'", "'é'", "'😀'", "' '",
      "b'a'", "b'\\xff'", "b'\\''", "'c'suffix",
      // strings, byte strings, C strings
      "\"\"", "\"abc\"", "\"a\\\"b\"", "\"two\nlines\"", "\"tab\there\"", "\"\\u{10FFFF}\"",
      "\"cont\\\n    inued\"", "\"s\"suffix", "b\"bytes\\x00\\xff\"", "c\"cstr\\xff\"",
      "c\"\\u{e9}\"",
      // raw forms with any number of `#`
      "r\"raw \\n\"", "r#\"a \"quoted\" b\"#", "r##\"x\"#y\"##", "br\"x\"", "br##\"x\"##",
      "cr\"x\"", "cr#\"x\"#", "r\"\"", "r#\"\"#suf",
      // integers
      "0", "7", "0x1F", "0o7", "0b1", "1_000", "1u8", "0x1Fu8", "0xdead_beef", "1i128", "0_1",
      "1f32",
      // floats
      "1.0", "1.", "0.5", "1e10", "1E+7", "1.5E-3f32", "2.5e-3_f64", "1_0.0_1",
  };
  for (const std::string& lit : literals) {
    SourceFile file = make_source_file("t.rs", lit);
    const Lexed lexed = lex(file);
    // The message is evaluated only when the assertion fails, which is when error holds a value,
    // so the dereference does not meet an empty optional. The fatal form is needed because later
    // lines index tokens[0].
    ASSERT_FALSE(lexed.error) << lit << ": " << lexed.error->message;
    // Exactly one token shows that nothing was split off: "s"suffix must not become a string
    // followed by an identifier.
    ASSERT_EQ(lexed.tokens.size(), 1u) << lit;
    const auto* l = std::get_if<Literal>(&lexed.tokens[0]);
    ASSERT_NE(l, nullptr) << lit;
    EXPECT_EQ(l->repr, lit);
  }
}

TEST(Lex, NumbersNextToDots) {
  // A dot joins the number unless another dot or an identifier start follows it: 1. alone is a
  // float, but 1..2 keeps the integer 1 and 1.e5 ends in an identifier. A number takes one such
  // dot, so 1.0.0 leaves the second one over. The lexer does not know about tuple fields, so x.0.1
  // yields the float 0.1, and code that reads field accesses has to expect that.
  check_all({
      {"1.foo()", "1 . foo ( )"},
      {"1..2", "1 .. 2"},
      {"1..=2", "1 ..= 2"},
      {"x.0.1", "x . 0.1"},
      {"1.e5", "1 . e5"},
      {"1.0.0", "1.0 . 0"},
      {"t.0", "t . 0"},
      {"0xA.b", "0xA . b"},
  });
}

TEST(Lex, Identifiers) {
  // A literal prefix such as r, br or c is an ordinary identifier when a blank follows it. A raw
  // identifier keeps its r# in the text, so r#type stays distinct from the keyword type.
  check_all({
      {"struct Disk", "struct Disk"},
      {"r#type r#fn r#match", "r#type r#fn r#match"},
      {"_ _x x_ __", "_ _x x_ __"},
      {"café 日本 Ωmega", "café 日本 Ωmega"},
      {"r rb br b c cr", "r rb br b c cr"},
      {"a1 b2c3", "a1 b2c3"},
  });
}

TEST(Lex, Lifetimes) {
  // The closing quote decides: 'a' is a character literal, while 'a without it is a lifetime. A
  // lifetime is two trees that the notation prints as one word.
  check_all({
      {"'a", "'a"},
      {"'static", "'static"},
      {"&'a str", "& 'a str"},
      {"<'a, 'b: 'a>", "< 'a , 'b : 'a >"},
      {"'r#a", "'r#a"},
      {"'_", "'_"},
  });
  // `'` is joint, the identifier after it holds the name.
  SourceFile file = make_source_file("t.rs", "'abc");
  const Lexed lexed = lex(file);
  ASSERT_EQ(lexed.tokens.size(), 2u);
  const auto* quote = std::get_if<Punct>(&lexed.tokens[0]);
  const auto* name = std::get_if<Ident>(&lexed.tokens[1]);
  ASSERT_TRUE(quote && name);
  EXPECT_EQ(quote->ch, '\'');
  EXPECT_EQ(quote->spacing, Spacing::Joint);
  EXPECT_EQ(name->text, "abc");
}

// A punctuation character is joint exactly when the next character is
// punctuation too; the notation glues a joint one to what follows.
TEST(Lex, PunctuationSpacing) {
  check_all({
      {"a::b", "a :: b"},
      {"::core", ":: core"},
      {"fn f() -> u8", "fn f ( ) -> u8"},
      {"x => y", "x => y"},
      {"a..=b", "a ..= b"},
      {"a..b", "a .. b"},
      {"x += 1", "x += 1"},
      {"a: :b", "a : : b"},
      {"a+/**/+b", "a + + b"},
      {"a+//c\n+b", "a + + b"},
      {"#[x]", "# [ x ]"},
      {"#![x]", "#! [ x ]"},
      {"-1", "- 1"},
      {"&&x", "&& x"},
      {"'a'>", "'a' >"},
      {"$x", "$ x"},
      {"<<=", "<<="},
      {"@~?;,", "@~?;,"},
      {"!()", "! ( )"},
  });
  // Looks at the spacing fields themselves, not at the print. The second colon is joint because +
  // follows it, although the two form no operator. The + stands before a blank and the - at the
  // end of the text, so both are alone.
  SourceFile file = make_source_file("t.rs", "::+ -");
  const Lexed lexed = lex(file);
  ASSERT_EQ(lexed.tokens.size(), 4u);
  const std::vector<Spacing> expected = {Spacing::Joint, Spacing::Joint, Spacing::Alone,
                                         Spacing::Alone};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::get<Punct>(lexed.tokens[i]).spacing, expected[i]) << i;
}

TEST(Lex, Groups) {
  check_all({
      {"()", "( )"},
      {"f(a, [b], {c})", "f ( a , [ b ] , { c } )"},
      {"{{{}}}", "{ { { } } }"},
  });
}

TEST(Lex, CommentsAreSkipped) {
  check_all({
      {"a // line\nb", "a b"},
      {"a /* block */ b", "a b"},
      {"a /* outer /* inner */ still */ b", "a b"},
      {"a /**/ b /***/ c", "a b c"},
      {"a //// four slashes\nb", "a b"},
      {"a /*** three stars */ b", "a b"},
      {"a // \"no string\nb", "a b"},
      {"a //", "a"},
  });
}

// line_comments finds the comments lex() skips or makes doc attributes of,
// and no `//` inside a literal or block comment, even in text lex() rejects.
TEST(Lex, LineComments) {
  // Literals have to be recognised exactly, or a quote would hide or invent comments: the
  // character '"' opens no string, and the lifetime 'a opens no character literal. An unterminated
  // string or block comment takes the rest of the text with it. A first line that starts with #!
  // is skipped whole, unless it opens an attribute as #![a] does.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a // x\nb //y\n", {"// x", "//y"}},
      {"/// doc\n//! inner\n//// four", {"/// doc", "//! inner", "//// four"}},
      {"\"// no\" // yes", {"// yes"}},
      {"\"a \\\" // no\"", {}},
      {"\"two\n// no\nlines\"", {}},
      {"r#\"\n// no \" // still no\n\"# // yes", {"// yes"}},
      {"b\"// no\" br\"// no\" c\"// no\" cr#\"// no\"#", {}},
      {"'\"' // yes \"", {"// yes \""}},
      {"b'\"' 'a // yes", {"// yes"}},
      {"/* // no */ // yes", {"// yes"}},
      {"/* /* */ // no\n */ // yes", {"// yes"}},
      {"/** // no */ /*! // no */", {}},
      {"#!/bin/run // no\n// yes", {"// yes"}},
      {"#![a] // yes", {"// yes"}},
      {"\"open // no\n// no", {}},
      {"/* open // no\n// no", {}},
      {"\xFF // yes", {"// yes"}},
  };
  for (const auto& [source, expected] : cases) {
    std::vector<std::string> found;
    // line_comments takes the raw string without a SourceFile, and the \xFF row shows that it
    // copes with text that is not UTF-8. The ranges are half-open byte offsets that leave out the
    // line feed: "b //y\n" yields "//y".
    for (const ByteRange r : line_comments(source))
      found.push_back(source.substr(r.begin, r.end - r.begin));
    EXPECT_EQ(found, expected) << "source: " << source;
  }
}

// Doc comments become `doc` attributes whose value is the comment's text.
TEST(Lex, DocComments) {
  check_all({
      {"/// Disk", "# [ doc = \" Disk\" ]"},
      {"///Disk", "# [ doc = \"Disk\" ]"},
      {"///", "# [ doc = \"\" ]"},
      {"/// a\n/// b\n", "# [ doc = \" a\" ] # [ doc = \" b\" ]"},
      {"//! inner", "# ! [ doc = \" inner\" ]"},
      {"//!", "# ! [ doc = \"\" ]"},
      {"/** block */", "# [ doc = \" block \" ]"},
      {"/**\n * Disk full:\n *\n * more\n */",
       "# [ doc = \"\\n * Disk full:\\n *\\n * more\\n \" ]"},
      {"/*! inner block */", "# ! [ doc = \" inner block \" ]"},
      {"/*!*/", "# ! [ doc = \"\" ]"},
      {"/** a /* nested */ b */", "# [ doc = \" a /* nested */ b \" ]"},
      {"/// say \"hi\", it's a \\ path", "# [ doc = \" say \\\"hi\\\", it\\'s a \\\\ path\" ]"},
      {"///\ttab", "# [ doc = \"\\ttab\" ]"},
      {"/// a\r\n/// b\r\n", "# [ doc = \" a\" ] # [ doc = \" b\" ]"},
      {"/// é ünïcode", "# [ doc = \" é ünïcode\" ]"},
      {"/// e\xCC\x81", "# [ doc = \" e\\u{301}\" ]"},
      {"/// a\xC2\xA0" "b", "# [ doc = \" a\\u{a0}b\" ]"},
      {"/// x\n#[y]", "# [ doc = \" x\" ] # [ y ]"},
      {"/// x\nstruct S;", "# [ doc = \" x\" ] struct S ;"},
  });
}

// The doc literal's value is the comment's text, character for character.
TEST(Lex, DocValuesRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/// Disk {name} is full", " Disk {name} is full"},
      {"/** one\n  two */", " one\n  two "},
      {"/// \"quoted\" 'single' \\back", " \"quoted\" 'single' \\back"},
      {"/// \x01 control", " \x01 control"},
  };
  for (const auto& [source, value] : cases) {
    SourceFile file = make_source_file("t.rs", source);
    const Lexed lexed = lex(file);
    ASSERT_FALSE(lexed.error) << source;
    // An outer doc comment gives two trees: # and a bracket group of doc, = and the literal. Hence
    // index 1 for the group and 2 for the literal. An inner one has a ! in between, which would
    // move the group to index 2.
    ASSERT_EQ(lexed.tokens.size(), 2u) << source;
    const auto& group = std::get<Group>(lexed.tokens[1]);
    ASSERT_EQ(group.stream.size(), 3u);
    EXPECT_EQ(std::get<Literal>(group.stream[2]).string_value(), value) << source;
  }
}

TEST(Lex, FileStart) {
  // A byte order mark yields no token. Whether #! starts a script line depends on the next token,
  // not the next character: in "#! // comment\n[x]" the comment and the line break are passed
  // over, the bracket is found, and the text is an attribute.
  check_all({
      {"\xEF\xBB\xBFstruct A;", "struct A ;"},
      {"#!/usr/bin/env run-cargo-script\nstruct A;", "struct A ;"},
      {"#![allow(dead_code)]\nstruct A;", "#! [ allow ( dead_code ) ] struct A ;"},
      {"#! // comment\n[x]", "#! [ x ]"},
      {"#!", ""},
      {"", ""},
      {"  \n\t ", ""},
      {"struct A;\r\nstruct B;", "struct A ; struct B ;"},
  });
}

TEST(Lex, SpansPointAtSourcePositions) {
  const std::string source = "struct Disk {\n    naïve: u8, x: &'a T,\n}\n/// doc\nenum E {}";
  SourceFile file = make_source_file("t.rs", source);
  const Lexed lexed = lex(file);
  ASSERT_FALSE(lexed.error);
  // A missing range is reported and then mapped to 0:0. Lines and columns start at 1, so the
  // comparison fails too, and the empty optional is not dereferenced.
  auto at = [&](Span s) {
    const auto r = range_of(file, s);
    EXPECT_TRUE(r.has_value());
    return r ? position_of(file, r->begin) : Position{0, 0};
  };
  auto end_line = [&](Span s) {
    const auto r = range_of(file, s);
    // The end of a range is exclusive, so the closing brace is the byte at end - 1.
    return r ? position_of(file, r->end - 1).line : 0u;
  };
  // struct, Disk, the body, the # and the group of the doc comment, enum, E and the empty body
  // make eight.
  ASSERT_EQ(lexed.tokens.size(), 8u);
  EXPECT_EQ(at(span_of(lexed.tokens[0])), (Position{1, 1}));   // struct
  EXPECT_EQ(at(span_of(lexed.tokens[1])), (Position{1, 8}));   // Disk
  const auto& body = std::get<Group>(lexed.tokens[2]);
  EXPECT_EQ(at(body.span), (Position{1, 13}));                 // {
  EXPECT_EQ(end_line(body.span), 3u);                          // }
  EXPECT_EQ(at(span_of(body.stream[0])), (Position{2, 5}));    // naïve
  // The ï takes two bytes, so counting bytes would give column 11 here and shift the rest of the
  // line as well.
  EXPECT_EQ(at(span_of(body.stream[1])), (Position{2, 10}));   // `:` counted in characters
  EXPECT_EQ(at(span_of(body.stream[4])), (Position{2, 16}));   // x
  EXPECT_EQ(at(span_of(body.stream[7])), (Position{2, 20}));   // '
  EXPECT_EQ(at(span_of(body.stream[8])), (Position{2, 21}));   // a
  // The # is not in the source, so it takes the place where the comment starts.
  EXPECT_EQ(at(span_of(lexed.tokens[3])), (Position{4, 1}));   // doc comment `#`
  EXPECT_EQ(at(span_of(lexed.tokens[5])), (Position{5, 1}));   // enum
  // A span need not have a place in the text. Call-site has none, and an id far beyond what this
  // short source can use gives an empty optional instead of a range.
  EXPECT_FALSE(range_of(file, Span::call_site()));
  EXPECT_FALSE(range_of(file, Span{100000}));
}

// The expected texts use the lexer's own message constants, so a reworded message needs no change
// here, but a moved position does.
TEST(Lex, ErrorsWithPositions) {
  namespace m = lex_messages;
  // The position depends on the fault. A literal that never ends is reported at its opening, a bad
  // escape at its backslash and a bad digit at the digit: "ab\x80" fails at 1:4, after the quote,
  // a and b, and 0b102 at 1:5. A mismatched closer is reported where it stands and names its
  // opener in the message, while an unclosed group is reported at the innermost opener.
  check_all({
      // unterminated
      {"x = \"abc", error(1, 5, m::unterminated_string)},
      {"struct A {\n  x: \"oops\n}", error(2, 6, m::unterminated_string)},
      {"b\"abc", error(1, 1, m::unterminated_byte_string)},
      {"c\"abc", error(1, 1, m::unterminated_c_string)},
      {"r#\"abc\"", error(1, 1, m::unterminated_raw_string)},
      {"br##\"abc\"#", error(1, 1, m::unterminated_raw_string)},
      {"'\\", error(1, 1, m::unterminated_char)},
      {"'\\n", error(1, 1, m::unterminated_char)},
      {"b'a", error(1, 1, m::unterminated_byte)},
      {"a /* /* */", error(1, 3, m::unterminated_block_comment)},
      {"/** doc", error(1, 1, m::unterminated_block_comment)},
      // stray characters
      {"a \\ b", error(1, 3, m::unknown_start, "\\")},
      {"a\x01", error(1, 2, m::unknown_start, "\\u{1}")},
      {"`x`", error(1, 1, m::unknown_start, "`")},
      {"\xC2\xA0x", error(1, 1, m::unknown_start, "\\u{a0}")},
      // delimiters
      {"(]", error(1, 2, std::string(m::mismatched_close) + "`]` for `(` opened at 1:1")},
      {"a)", error(1, 2, m::unexpected_close, ")")},
      {"{ (\n", error(1, 3, m::unclosed, "(")},
      // invalid UTF-8, counted in characters before it
      {"é\n ab\xFF", error(2, 4, m::invalid_utf8)},
      {"\xC0\x80", error(1, 1, m::invalid_utf8)},
      {"\xED\xA0\x80", error(1, 1, m::invalid_utf8)},
      // identifiers and lifetimes
      {"r#self", error(1, 1, m::not_raw_ident, "r#self")},
      {"r#_", error(1, 1, m::not_raw_ident, "r#_")},
      {"'1a", error(1, 1, m::lifetime_starts_with_number)},
      // raw string delimiters
      {"r##x", error(1, 1, m::bad_raw_delimiter)},
      {"r# \"x\"#", error(1, 1, m::bad_raw_delimiter)},
      {"r" + std::string(256, '#') + "\"x\"" + std::string(256, '#'),
       error(1, 1, m::too_many_hashes)},
      // numbers
      {"0x", error(1, 1, m::empty_digits)},
      {"0b_", error(1, 1, m::empty_digits)},
      {"1e", error(1, 1, m::empty_exponent)},
      {"1.0e+", error(1, 1, m::empty_exponent)},
      {"0b102", error(1, 5, m::invalid_digit)},
      {"0o78", error(1, 4, m::invalid_digit)},
      {"0x1.5", error(1, 1, m::non_decimal_float)},
      // character and string contents
      {"''", error(1, 1, m::empty_char)},
      {"'ab'", error(1, 1, m::char_too_long)},
      {"'''", error(1, 2, m::must_escape, "'")},
      {"'\t'", error(1, 2, m::must_escape, "\\t")},
      {"x '\\q'", error(1, 4, m::unknown_escape, "q")},
      {"\"\\u{D800}\"", error(1, 2, m::bad_unicode_escape)},
      {"\"\\u{1234567}\"", error(1, 2, m::bad_unicode_escape)},
      {"\"\\u{}\"", error(1, 2, m::bad_unicode_escape)},
      {"\"\\u41\"", error(1, 2, m::bad_unicode_escape)},
      {"\"ab\\x80\"", error(1, 4, m::out_of_range_hex_escape)},
      {"\"\\x4\"", error(1, 2, m::bad_hex_escape)},
      {"b'é'", error(1, 3, m::non_ascii_in_byte)},
      {"br\"é\"", error(1, 4, m::non_ascii_in_byte)},
      {"b\"\\u{41}\"", error(1, 3, m::unicode_escape_in_byte)},
      {"c\"a\\0\"", error(1, 4, m::nul_in_c_string)},
      {"c\"\\x00\"", error(1, 3, m::nul_in_c_string)},
      {"\"a\rb\"", error(1, 3, m::bare_cr)},
      {"r\"a\rb\"", error(1, 4, m::bare_cr)},
      {"/// a\rb", error(1, 6, m::bare_cr_in_doc)},
  });
}

TEST(Lex, NestingLimit) {
  const std::size_t depth = max_nesting_depth;
  const std::string ok = std::string(depth, '(') + std::string(depth, ')');
  // Four characters are enough to see that tokens came back and not an error text.
  EXPECT_EQ(lex_to_notation(ok).substr(0, 4), "( ( ");
  const std::string deep = std::string(depth + 1, '[') + std::string(depth + 1, ']');
  EXPECT_EQ(lex_to_notation(deep),
            error(1, static_cast<std::uint32_t>(depth) + 1, lex_messages::too_deep));
  // Depth is about nesting, not about how many groups there are.
  std::string many;
  // Twenty thousand siblings, each at depth 1. A counter that was not lowered at the closing
  // parenthesis would climb to 20000 here.
  for (int i = 0; i < 20000; ++i) many += "(x)";
  SourceFile file = make_source_file("t.rs", many);
  const Lexed lexed = lex(file);
  EXPECT_FALSE(lexed.error);
  EXPECT_EQ(lexed.tokens.size(), 20000u);
}

// Whatever the bytes, the lexer answers with tokens or one error inside the text.
TEST(Lex, NeverCrashesOnOddInput) {
  std::vector<std::string> inputs;
  // Each byte value is tried alone and after openers that make the lexer look at what follows,
  // seven inputs per value.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // The constructor with a count keeps a zero byte, at which a plain C string would end.
    inputs.push_back(std::string(1, c));
    inputs.push_back(std::string("'") + c);
    inputs.push_back(std::string("r#") + c);
    inputs.push_back(std::string("b'") + c + "'");
    inputs.push_back(std::string("0x") + c);
    inputs.push_back(std::string("/*") + c);
    inputs.push_back(std::string("\"\\") + c);
  }
  // Texts cut off where the lexer still expects more: after a prefix, inside an escape, or in the
  // middle of a UTF-8 sequence.
  for (const char* s : {"'", "r", "r#", "b", "br#", "c'", "/", "/*", "1.", "1e", "'\\u{", "\"\\u{1",
                        "#!", "#![", "'a'b'", "\xF0\x9F", "\xE2\x80\xA8"})
    inputs.emplace_back(s);
  for (const std::string& input : inputs) {
    SourceFile file = make_source_file("t.rs", input);
    const Lexed lexed = lex(file);
    if (lexed.error) {
      // The offset may equal the size, for an error found at the very end of the text.
      EXPECT_LE(lexed.error->offset, file.text.size()) << input;
      EXPECT_FALSE(lexed.error->message.empty());
      // An error discards the tokens read before it, so a caller gets one or the other and not a
      // partial stream.
      EXPECT_TRUE(lexed.tokens.empty());
    }
  }
}

}  // namespace
}  // namespace tolvane::host
