// The core's own pieces that the derive's output shows only in part: the
// tape a buffer decodes into (printed in token notation), string literal
// values and escapes, doc cleaning, and the one failure no derive reaches.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_tokens.hpp"
#include "message.hpp"
#include "tolvane/host/wire.hpp"
#include "tape.hpp"
#include "where_clause.hpp"

namespace {

std::string_view view(const tolvane::String& s) { return {s.bytes.data(), s.bytes.size()}; }
tolvane::Text text(std::string_view s) { return {s.data(), s.size()}; }

// The tape in token notation: single blanks between tokens, a joint
// punctuation directly followed by the next token, groups as `( ... )`,
// None groups in place. The macro never prints a tape, so this lives here.
std::string notation_of(const tolvane::Tape& tape) {
  using tolvane::Kind;
  std::string out;
  bool glue = true;  // no blank before the next token
  const auto put = [&](std::string_view token) {
    if (!glue) out += ' ';
    out += token;
    glue = false;
  };
  for (tolvane::u32 i = 0; i < tape.tokens.size(); ++i) {
    const tolvane::Token& t = tape[i];
    const char* pair = t.delimiter == tolvane::Delimiter::Parenthesis ? "()"
                       : t.delimiter == tolvane::Delimiter::Brace     ? "{}"
                       : t.delimiter == tolvane::Delimiter::Bracket   ? "[]"
                                                                      : nullptr;
    switch (t.kind) {
      case Kind::Group:
        if (pair != nullptr) put({pair, 1});
        break;
      case Kind::End:  // the outermost stream's is None and prints nothing
        if (pair != nullptr) put({pair + 1, 1});
        break;
      case Kind::Ident:
      case Kind::Literal: {
        const tolvane::Text s = tape.text(t);
        put({s.data, s.size});
        break;
      }
      case Kind::Punct:
        put({&t.ch, 1});
        if (t.spacing == tolvane::Spacing::Joint) glue = true;
        break;
    }
  }
  return out;
}

// The tape of the stream that `notation` lexes into, encoded as the bridge
// would send it.
struct Decoded {
  std::vector<std::uint8_t> bytes;  // the tape's texts point into these
  tolvane::Tape tape;
  tolvane::Rejection rejection = tolvane::Rejection::Malformed;
};

void decode(std::string_view notation, Decoded& out) {
  namespace host = tolvane::host;
  const host::TokenStream stream = host::test::tokens(notation);
  out.bytes = host::wire::encode_input(stream, 1000);
  out.rejection = tolvane::decode_tape(out.bytes.data(), out.bytes.size(), out.tape);
}

TEST(Tape, PrintsAsTheStreamItWasEncodedFrom) {
  const std::string_view rows[] = {
      "struct S { a : u8 , b : Vec < T > }",
      "# [ doc = \" x \" ] enum E { A ( u8 ) = 1 , B }",
      "f ( ) [ ] { } :: < > -> => 'a r#type \"s\" 1u8",
      "( ( ( deep ) ) ) x",
      "",
  };
  for (std::string_view notation : rows) {
    Decoded d;
    decode(notation, d);
    ASSERT_EQ(d.rejection, tolvane::Rejection::Accepted) << notation;
    EXPECT_EQ(notation_of(d.tape), notation);
    // Every group's end is an End entry; the last entry ends the stream.
    for (tolvane::u32 i = 0; i < d.tape.tokens.size(); ++i) {
      if (d.tape[i].kind == tolvane::Kind::Group) {
        EXPECT_EQ(d.tape[d.tape[i].end].kind, tolvane::Kind::End) << notation << " at " << i;
      }
    }
    EXPECT_EQ(d.tape[d.tape.tokens.size() - 1].kind, tolvane::Kind::End) << notation;
  }
}

TEST(Tape, TextStaysInTheBuffer) {
  Decoded d;
  decode("name \"lit\"", d);
  ASSERT_EQ(d.rejection, tolvane::Rejection::Accepted);
  const char* first = reinterpret_cast<const char*>(d.bytes.data());
  for (tolvane::u32 i = 0; i < 2; ++i) {
    const tolvane::Text t = d.tape.text(i);
    EXPECT_GE(t.data, first);
    EXPECT_LE(t.data + t.size, first + d.bytes.size());
  }
  EXPECT_EQ(std::string_view(d.tape.text(0).data, d.tape.text(0).size), "name");
  EXPECT_EQ(std::string_view(d.tape.text(1).data, d.tape.text(1).size), "\"lit\"");
}

TEST(StringValue, DecodesAndEscapesRoundTrip) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {R"("a\nb\tc\\d\"e\0f")", std::string_view("a\nb\tc\\d\"e\0f", 11)},
      {R"("\u{1F600}\x41")", "\U0001F600A"},
      {"\"line \\\n   continued\"", "line continued"},
      {R"(r##"a "# b"##)", R"(a "# b)"},
      {R"("suffixed"sfx)", "suffixed"},
  };
  for (const auto& [repr, value] : rows) {
    tolvane::String decoded;
    ASSERT_EQ(tolvane::string_value(text(repr), decoded), tolvane::StringValue::Read) << repr;
    EXPECT_EQ(view(decoded), value) << repr;
    // A literal made of the value decodes to it again.
    tolvane::String made;
    ASSERT_TRUE(tolvane::append_string_literal(made, text(value)));
    tolvane::String again;
    ASSERT_EQ(tolvane::string_value(made.text(), again), tolvane::StringValue::Read) << view(made);
    EXPECT_EQ(view(again), value) << view(made);
  }
  for (std::string_view bad : {"42", R"(b"x")", R"("\q")", R"("\u{D800}")", R"(r#"open")"}) {
    tolvane::String out;
    EXPECT_EQ(tolvane::string_value(text(bad), out), tolvane::StringValue::NotAString) << bad;
    EXPECT_TRUE(out.bytes.empty()) << bad << ": a refused value leaves nothing behind";
  }
  tolvane::String control;
  ASSERT_TRUE(tolvane::append_string_literal(control, text("\x01\x7F")));
  EXPECT_EQ(view(control), R"("\u{1}\u{7f}")");
}

TEST(DocText, CleaningTrimsLinesAndLeadingStars) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {" Disk full", "Disk full"},
      {"\n * first\n * second\n ", "first\nsecond"},
      {"**bold** start", "bold** start"},
      {"\u3000wide space\u00A0", "wide space"},
      {"   ", ""},
      {"\n\n a\n\n \n b \n\n", "a\n\n\nb"},
  };
  // In place, after the text already there, which stays.
  for (const auto& [value, cleaned] : rows) {
    tolvane::String out;
    ASSERT_TRUE(out.add(text(" kept ")) && out.add(text(value)));
    tolvane::clean_doc_text(out, 6);
    EXPECT_EQ(view(out), " kept " + std::string(cleaned)) << value;
  }
}

TEST(JoinPaths, RelativePathsAndNoNames) {
  Decoded d;
  decode("x", d);
  tolvane::Problem problem;
  tolvane::Writer w(d.tape, problem);
  const tolvane::Text names[] = {"a", "b"};
  tolvane::join_paths(w, names, 2, tolvane::PathStart::Relative);
  // `a :: b`: the first colon at call-site and joint, the second at mixed-site.
  ASSERT_EQ(w.tokens.size(), 4u);
  EXPECT_EQ(w.tokens[0].kind, tolvane::Kind::Ident);
  EXPECT_EQ(w.tokens[1].spacing, tolvane::Spacing::Joint);
  EXPECT_EQ(w.tokens[1].span, tolvane::Span::call_site());
  EXPECT_EQ(w.tokens[2].span, tolvane::Span::mixed_site());
  EXPECT_EQ(w.tokens[3].kind, tolvane::Kind::Ident);
  ASSERT_FALSE(w.failed());
  tolvane::join_paths(w, names, 0, tolvane::PathStart::Absolute);
  ASSERT_TRUE(w.failed()) << "an empty path made no failure";
  const tolvane::Text failure = problem.text();
  EXPECT_EQ(std::string_view(failure.data, failure.size), tolvane::empty_path_message);
  // A failed writer writes nothing more.
  tolvane::join_paths(w, names, 2, tolvane::PathStart::Relative);
  EXPECT_EQ(w.tokens.size(), 4u);
}

}  // namespace
