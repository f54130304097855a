// The host's token buffer codec: round trips of streams and outcomes, and
// the malformed buffers that the decoders must refuse.
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_bytes.hpp"
#include "test_tokens.hpp"
#include "tolvane/host/failure.hpp"

namespace tolvane::host {
namespace {

using wire::Rejection;

using test::Bytes;


// Starts an input buffer: the magic, then the span count. The caller appends the stream itself,
// which begins with a u32 count of its top-level trees, so a header alone is an incomplete buffer.
Bytes input_header(std::uint32_t span_count) { return Bytes{}.raw("TLV1").u32(span_count); }
// A success result without derived spans: the status byte is followed directly by the stream's
// tree count.
Bytes tokens_header() { return Bytes{}.raw("TLV1").u8(wire::status_tokens); }
// A success result that brings its own spans. After `count` the caller writes one pair of u32 ids
// per derived span, first where it is located and then where it is resolved, and only then the
// stream.
Bytes derived_header(std::uint32_t count) {
  return Bytes{}.raw("TLV1").u8(wire::status_derived_spans).u32(count);
}
/// A failure record up to its message: status and span range.
Bytes failure_header(std::uint32_t first, std::uint32_t last) {
  // The order is first span, then last span, then the message as length and bytes, which the
  // caller adds with text().
  return Bytes{}.raw("TLV1").u8(wire::status_failure).u32(first).u32(last);
}

/// `depth` parenthesis groups, each inside the one before.
TokenStream nested(std::size_t depth) {
  // Built from the outside in: `inner` points at the stream of the group added last. The pointer
  // stays valid because each stream gets exactly one element and is not touched again afterwards.
  // Depth 0 gives an empty stream. The groups carry span id 2, so the stream needs a span count of
  // at least 3.
  TokenStream root;
  TokenStream* inner = &root;
  for (std::size_t i = 0; i < depth; ++i) {
    inner->emplace_back(Group{Delimiter::Parenthesis, {}, Span{2}});
    inner = &std::get<Group>(inner->back()).stream;
  }
  return root;
}

/// The bytes of `depth` nested parenthesis groups written by hand.
Bytes nested_bytes(Bytes header, std::size_t depth) {
  // The stream holds one tree. Each group is tag 0, span 0, delimiter 0 and its number of
  // children: 1 while another level follows, 0 for the innermost. For depth 2 the counts written
  // are 1 (the stream), 1 and 0. No recursion is used, so very large depths can be built too.
  header.u32(1);
  for (std::size_t i = 0; i < depth; ++i) header.tree(0, 0).u8(0).u32(i + 1 < depth ? 1 : 0);
  return header;
}

// Re-encoding equal bytes shows that every field survived: the encoder
// writes each one.
void check_round_trip(const TokenStream& stream, std::uint32_t span_count) {
  // The text comparison gives a readable difference when a token changes; the byte comparison at
  // the end also covers the span ids, which the printed text leaves out.
  const auto bytes = wire::encode_input(stream, span_count);
  const auto decoded = wire::decode_input(bytes);
  ASSERT_TRUE(decoded) << to_string(stream);
  EXPECT_EQ(decoded->span_count, span_count);
  EXPECT_EQ(to_string(decoded->stream), to_string(stream));
  EXPECT_EQ(wire::encode_input(decoded->stream, span_count), bytes) << to_string(stream);
}

TEST(Wire, InputRoundTrips) {
  const std::string_view rows[] = {
      "",
      "struct Disk ;",
      "a ( b [ c { d } ] ) ( ) [ ] { }",
      ":: a -> b => c",
      "'a : 'b",
      "# [ doc = \"Disk is full\" ] struct Disk < T > { name : T , }",
      "enum E { A = 1 , B ( u8 ) }",
  };
  // tokens() numbers from first_input_span_id upwards, and each id must stay below the span count;
  // 64 leaves room for the longest row.
  for (std::string_view notation : rows) check_round_trip(test::tokens(notation), 64);
}

TEST(Wire, InputRoundTripsTokensTheNotationCannotWrite) {
  const TokenStream stream{
      Ident{"r#type", Span{2}},
      Ident{"größe", Span{3}},
      Ident{"_", Span{4}},
      Literal{R"("a\"b\n")", Span{5}},
      Literal{R"##(r#"x"#)##", Span{6}},
      Literal{"b'x'", Span{7}},
      Literal{"1.5e3f64", Span{8}},
      Group{Delimiter::None, test::tokens("u8 , Vec < T >"), Span{9}},
      Punct{'$', Spacing::Alone, Span{0}},
      Punct{'\'', Spacing::Joint, Span{1}},
  };
  // Ids may repeat: the tokens inside the None group are numbered from first_input_span_id again
  // and so overlap those around them. The last two trees use the ids 0 and 1, call-site and
  // mixed-site.
  check_round_trip(stream, 100);
  const auto decoded = wire::decode_input(wire::encode_input(stream, 100));
  ASSERT_TRUE(decoded);
  // Read from the decoded trees directly, since a field that encoder and decoder mangled in
  // matching ways would still give equal bytes. Index 7 is the None-delimited group and 9 the
  // joint apostrophe.
  const auto& group = std::get<Group>(decoded->stream[7]);
  EXPECT_EQ(group.delimiter, Delimiter::None);
  EXPECT_EQ(group.span, Span{9});
  EXPECT_EQ(std::get<Punct>(decoded->stream[9]).spacing, Spacing::Joint);
}

TEST(Wire, NestingUpToTheLimitRoundTrips) {
  // nested() puts span id 2 on each group, so 3 is the smallest span count that admits it.
  check_round_trip(nested(max_nesting_depth), 3);
}

TEST(Wire, OutcomeRoundTrips) {
  const Outcome tokens{test::tokens(":: core :: compile_error ! { \"no\" }"), std::nullopt};
  const auto decoded = wire::decode_outcome(wire::encode_outcome(tokens), 64);
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->failure);
  EXPECT_EQ(to_string(decoded->tokens), to_string(tokens.tokens));
  EXPECT_EQ(wire::encode_outcome(*decoded), wire::encode_outcome(tokens));

  // The empty message matters: a failure with no text must come back as a failure holding "", not
  // as a success with no tokens.
  const std::string_view messages[] = {"", "Expected `tolvane(\"...\")`: Error(\"x\")", "ünïcode ✓"};
  for (std::string_view message : messages) {
    const auto failed = wire::decode_outcome(wire::encode_outcome({{}, std::string(message)}), 2);
    ASSERT_TRUE(failed) << message;
    EXPECT_EQ(failed->failure, message);
    EXPECT_TRUE(failed->tokens.empty());
    // These outcomes are built without setting a place, so the call-site default has to survive
    // the trip.
    EXPECT_EQ(failed->failure_first, Span::call_site());
    EXPECT_EQ(failed->failure_last, Span::call_site());
  }
  // Where the failure is: first and last span, in that order. Call-site
  // passes whatever the span count.
  Outcome at{{}, std::string("x")};
  // Two different ids, so that swapping first and last would show. With span count 9, id 8 is also
  // the highest one allowed.
  at.failure_first = Span{5};
  at.failure_last = Span{8};
  const auto placed = wire::decode_outcome(wire::encode_outcome(at), 9);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->failure_first, Span{5});
  EXPECT_EQ(placed->failure_last, Span{8});
  EXPECT_TRUE(wire::decode_outcome(wire::encode_outcome({{}, std::string("x")}), 0));
}

TEST(Wire, FailureMessageIsMadeValidUtf8) {
  // Each row pairs the bytes given to the encoder with the text the decoder must return. Bytes
  // that form no valid sequence become U+FFFD: the overlong pair C0 AF gives two of them, the
  // surrogate ED A0 80 three, and a lone lead byte C3 one. The valid E2 9C 93 passes unchanged.
  const struct {
    std::string_view message;
    std::string_view sent;
  } rows[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},                      // cut sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"ok \xE2\x9C\x93", "ok \xE2\x9C\x93"},
  };
  for (const auto& row : rows) {
    const auto decoded = wire::decode_outcome(wire::encode_outcome({{}, std::string(row.message)}), 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->failure, row.sent);
  }
}

TEST(Wire, EncodingRefusesNestingBeyondTheLimit) {
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one braced list. Span count 3 admits the id 2 that
  // nested() uses, so depth is the only reason to refuse.
  for (auto encode : {+[](const TokenStream& s) { return wire::encode_input(s, 3); },
                      +[](const TokenStream& s) { return wire::encode_outcome({s, std::nullopt}); }}) {
    try {
      (void)encode(nested(max_nesting_depth + 1));
      // Reached only when encode() returned normally; a Failure jumps past it to the handler.
      ADD_FAILURE() << "encoded a stream nested beyond the limit";
    } catch (const Failure& f) {
      EXPECT_EQ(f.message(), wire::nesting_limit_message);
    }
  }
}

// A buffer with one defect and the reason the decoder must report for it. The reason defaults to
// Malformed, so only the rows about nesting name theirs.
struct Malformed {
  std::string_view what;
  Bytes bytes;
  Rejection why = Rejection::Malformed;
};

void check_rejected_input(const Malformed& row) {
  // Preset to the opposite of the expected reason, so that a decoder which refuses the buffer
  // without writing `why` fails the comparison.
  Rejection why = row.why == Rejection::Malformed ? Rejection::TooDeep : Rejection::Malformed;
  EXPECT_FALSE(wire::decode_input(row.bytes.v, &why)) << row.what;
  EXPECT_EQ(why, row.why) << row.what;
  // The reason pointer is optional; leaving it out must not change the verdict.
  EXPECT_FALSE(wire::decode_input(row.bytes.v)) << row.what;
}

TEST(Wire, MalformedInputIsRejected) {
  // A stream of one tree with the given tag at span id 2, valid under span count 4. The row adds
  // what follows the span: text for an identifier (1) or literal (3), character and spacing for a
  // punctuation (2), delimiter and child count for a group (0).
  const auto one = [](std::uint8_t tag) { return input_header(4).u32(1).tree(tag, 2); };
  // Apart from its one defect a row stays well formed where it can, so that the refusal comes from
  // what it names. Valid ids run from 0 to span count - 1, which is why id 4 under count 4 is
  // already out of range.
  const Malformed rows[] = {
      {"empty buffer", Bytes{}},
      {"wrong magic", Bytes{}.raw("TLV2").u32(4).u32(0)},
      {"truncated span count", Bytes{}.raw("TLV1").u8(4)},
      {"missing stream", input_header(4)},
      {"truncated stream count", input_header(4).u8(0)},
      {"count beyond the trees", input_header(4).u32(2).tree(1, 2).text("a")},
      {"huge count, no trees", input_header(4).u32(0xFFFFFFFF)},
      {"trailing byte", input_header(4).u32(0).u8(0)},
      {"span count without the reserved ids", input_header(1).u32(0)},
      {"unknown tag", one(4).u8(0)},
      {"truncated span", input_header(4).u32(1).u8(1).u8(2)},
      {"span id equal to the count", input_header(4).u32(1).tree(1, 4).text("a")},
      {"span id far out of range", input_header(4).u32(1).tree(1, 0xFFFFFFFF).text("a")},
      {"empty identifier", one(1).text("")},
      {"identifier with a digit first", one(1).text("1a")},
      {"identifier with a dash", one(1).text("a-b")},
      {"identifier with a blank", one(1).text("a b")},
      {"raw self", one(1).text("r#self")},
      {"raw underscore", one(1).text("r#_")},
      {"bare r#", one(1).text("r#")},
      {"identifier not UTF-8", one(1).text("a\xFF")},
      {"identifier length beyond the buffer", one(1).u32(10).raw("abc")},
      {"punct outside Rust's set", one(2).u8('(').u8(0)},
      {"punct letter", one(2).u8('a').u8(0)},
      {"punct NUL", one(2).u8(0).u8(0)},
      {"punct non-ASCII byte", one(2).u8(0xA7).u8(0)},
      {"bad spacing", one(2).u8('+').u8(2)},
      {"truncated punct", one(2).u8('+')},
      {"empty literal", one(3).text("")},
      {"literal not UTF-8", one(3).text("\"\xC3\"")},
      {"bad delimiter", one(0).u8(4).u32(0)},
      {"group without count", one(0).u8(0)},
      {"group count beyond its trees", one(0).u8(1).u32(1)},
      {"nesting beyond the limit", nested_bytes(input_header(2), max_nesting_depth + 1),
       Rejection::TooDeep},
      {"far beyond the limit, then truncated", nested_bytes(input_header(2), 100000),
       Rejection::TooDeep},
  };
  for (const Malformed& row : rows) check_rejected_input(row);
}

TEST(Wire, MalformedOutcomeIsRejected) {
  // All rows are decoded with span count 9, so id 9 is the first one out of range. A table of
  // derived spans moves that limit for the stream: with one entry, 9 becomes valid and 10 is the
  // first refused. The table's own entries must still name ids below 9.
  const Malformed rows[] = {
      {"empty buffer", Bytes{}},
      {"wrong magic", Bytes{}.raw("TLV0").u8(0).u32(0)},
      {"missing status", Bytes{}.raw("TLV1")},
      {"unknown status", Bytes{}.raw("TLV1").u8(3).u32(0)},
      {"an empty table of derived spans", derived_header(0).u32(0)},
      {"a derived span located out of range", derived_header(1).u32(9).u32(0).u32(0)},
      {"a derived span resolved out of range", derived_header(1).u32(0).u32(9).u32(0)},
      {"a table of derived spans truncated", derived_header(2).u32(3).u32(4)},
      {"a span id past the derived ones", derived_header(1).u32(3).u32(4).u32(1).tree(1, 10).text("a")},
      {"failure without span range", Bytes{}.raw("TLV1").u8(wire::status_failure)},
      {"failure without message", failure_header(0, 0)},
      {"failure message truncated", failure_header(0, 0).u32(5).raw("abc")},
      {"failure message not UTF-8", failure_header(0, 0).text("\xFF")},
      {"failure's first span out of range", failure_header(9, 0).text("x")},
      {"failure's last span out of range", failure_header(2, 9).text("x")},
      {"bytes after the failure", failure_header(0, 0).text("x").u8(0)},
      {"bytes after the tokens", tokens_header().u32(0).u8(0)},
      {"span id out of range", tokens_header().u32(1).tree(1, 9).text("a")},
      {"invalid identifier", tokens_header().u32(1).tree(1, 0).text("a.b")},
      {"nesting beyond the limit", nested_bytes(tokens_header(), max_nesting_depth + 1),
       Rejection::TooDeep},
  };
  for (const Malformed& row : rows) {
    Rejection why = row.why == Rejection::Malformed ? Rejection::TooDeep : Rejection::Malformed;
    EXPECT_FALSE(wire::decode_outcome(row.bytes.v, 9, &why)) << row.what;
    EXPECT_EQ(why, row.why) << row.what;
  }
  // The counterpart to the row with id 9: the same buffer with id 8 passes, which pins the limit
  // to exactly the span count.
  EXPECT_TRUE(wire::decode_outcome(tokens_header().u32(1).tree(1, 8).text("a").v, 9))
      << "the last id below span_count is valid";
}

TEST(Wire, DerivedSpansTakeTheIdsAfterTheInputs) {
  // Span count 9: the one derived span is id 9, located at 3, resolved at 4.
  const Bytes bytes = derived_header(1).u32(3).u32(4).u32(1).tree(1, 9).text("a");
  const auto decoded = wire::decode_outcome(bytes.v, 9);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->derived.size(), 1u);
  EXPECT_EQ(decoded->derived[0], (DerivedSpan{Span{3}, Span{4}}));
  // Id 9 minus span count 9 is entry 0 of the table, whose first half is 3. Ids below the span
  // count bypass the table, as the next check shows with 8.
  EXPECT_EQ(decoded->located(span_of(decoded->tokens.at(0))), Span{3});
  EXPECT_EQ(decoded->located(Span{8}), Span{8}) << "an input span is where it is";
  // Equal bytes show that the table is written back along with the stream, and that the token
  // keeps id 9 instead of being replaced by the span it is located at.
  EXPECT_EQ(wire::encode_outcome(*decoded), bytes.v);
}

// ---- text runs: call-site trees that cross as source text in a result

/// Every field of every token, spans and spacing included, nested groups
/// indented: what a round trip must keep.
std::string describe(const TokenStream& stream, int depth = 0) {
  // One line per token. A group writes its own line with delimiter and span, then its contents one
  // level deeper, and skips the leaf handling below; the other kinds share the span suffix at the
  // end of the loop. An identifier `a` at call-site inside a group gives `  ident a @0`.
  std::string out;
  for (const TokenTree& tree : stream) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    if (const auto* g = std::get_if<Group>(&tree)) {
      out += "group " + std::to_string(static_cast<int>(g->delimiter)) + " @" +
             std::to_string(g->span.id) + "\n" + describe(g->stream, depth + 1);
      continue;
    }
    if (const auto* i = std::get_if<Ident>(&tree)) out += "ident " + i->text;
    if (const auto* p = std::get_if<Punct>(&tree))
      out += std::string("punct ") + p->ch + (p->spacing == Spacing::Joint ? " joint" : " alone");
    if (const auto* l = std::get_if<Literal>(&tree)) out += "literal " + l->repr;
    out += " @" + std::to_string(span_of(tree).id) + "\n";
  }
  return out;
}

// Whether the encoded outcome holds a text entry (tag 4 right after a span
// id of call-site, where a tree starts): coarse, but the streams below have
// no other byte 4 followed by four zero bytes.
bool has_text_entry(const std::vector<std::uint8_t>& bytes) {
  // Offset 9 is the first tree's tag in a plain token result: 4 bytes of magic, 1 of status and 4
  // of tree count. The condition `i + 4 < size` keeps the five-byte window inside the buffer and,
  // written as a sum, cannot wrap around for short ones.
  for (std::size_t i = 9; i + 4 < bytes.size(); ++i)
    if (bytes[i] == 4 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0 &&
        bytes[i + 4] == 0)
      return true;
  return false;
}

// `text_expected` tells whether at least one run must cross as text. It says nothing about which
// trees did; the comparison of the descriptions is what catches a tree that text altered.
void check_outcome_round_trip(const TokenStream& stream, bool text_expected) {
  const auto bytes = wire::encode_outcome({stream, std::nullopt});
  const auto decoded = wire::decode_outcome(bytes, 64);
  ASSERT_TRUE(decoded) << describe(stream);
  // Trees are compared, not bytes, so the result does not depend on how the encoder split the
  // stream into text and single tokens.
  EXPECT_EQ(describe(decoded->tokens), describe(stream));
  EXPECT_EQ(has_text_entry(bytes), text_expected) << describe(stream);
}

TEST(WireText, CallSiteRunsCrossAsTextAndComeBackExactly) {
  const Span call = Span::call_site();
  // quoted() leaves its tokens at call-site, while the inserted `Disk` keeps input span 5. Text
  // entries stand at call-site only, so that one identifier has to cross as a token in the middle
  // of text that could otherwise run on.
  const TokenStream typical = test::quoted(
      "# [ allow ( non_upper_case_globals , unused_attributes ) ] const _ : ( ) = { impl :: core "
      ":: fmt :: Display for $ { fn fmt ( & self , formatter : & mut :: core :: fmt :: "
      "Formatter ) -> :: core :: fmt :: Result { match self { Self :: A => { } , } } } } ;",
      {Ident{"Disk", Span{5}}});
  check_outcome_round_trip(typical, true);

  // Tokens text must get right: lifetimes, joint runs, a string with escapes,
  // a raw identifier, brackets, an empty group.
  TokenStream tricky =
      test::quoted("impl < 'a , T > X for & 'a T where T : 'a { } => -> .. ..= [ x ] ( )");
  // The `//` stands inside a string, after an escaped quote and an escaped backslash. A reader
  // that lost track of the escapes would take it for a comment, which text entries do not allow.
  tricky.emplace_back(Literal::string("q\"s\\ // not a comment", call));
  tricky.emplace_back(Ident{"r#type", call});
  check_outcome_round_trip(tricky, true);
}

TEST(WireText, WhatTextCannotSpellCrossesTokenByToken) {
  const Span call = Span::call_site();
  // Puts the row's trees between two runs of eight call-site identifiers. Those runs are long
  // enough to become text, so the encoder has to stop before the awkward trees and may resume
  // after them, and a text entry is expected for each row.
  const auto run_with = [&](std::vector<TokenTree> middle) {
    TokenStream stream = test::quoted("a b c d e f g h");
    for (TokenTree& tree : middle) stream.push_back(std::move(tree));
    for (TokenTree& tree : test::quoted("i j k l m n o p")) stream.push_back(std::move(tree));
    return stream;
  };
  // Each row would be refused or come back different if it were written as text. Read from source,
  // a punctuation is joint only when another follows at once, so `&` before a parenthesis would
  // return as alone; two adjacent slashes would open a comment; a number or a non-ASCII name is
  // not accepted in text at all.
  const std::vector<std::vector<TokenTree>> rows = {
      // `::` whose second colon is mixed-site: the joint colon stays a token.
      {Punct{':', Spacing::Joint, call}, Punct{':', Spacing::Alone, Span::mixed_site()}},
      // Joint before something that is not punctuation, or a comment opener.
      {Punct{'&', Spacing::Joint, call}, Group{Delimiter::Parenthesis, {}, call}},
      {Punct{'/', Spacing::Joint, call}, Punct{'/', Spacing::Alone, call}},
      {Punct{'/', Spacing::Joint, call}, Punct{'*', Spacing::Alone, call}},
      {Punct{'&', Spacing::Joint, call}, Punct{'\'', Spacing::Joint, call}, Ident{"a", call}},
      {Punct{'\'', Spacing::Alone, call}},
      // Input spans, a None-delimited group, non-ASCII and other literals.
      {Ident{"input", Span{7}}},
      {Group{Delimiter::None, {Ident{"x", call}}, call}},
      {Ident{"n\xC3\xA4me", call}},
      {Literal{"1u8", call}},
      {Literal{"r\"raw\"", call}},
      {Literal::string("\xC3\xA4", call)},
  };
  for (const auto& row : rows) check_outcome_round_trip(run_with(row), true);
  // A joint punctuation last in its group cannot be spelt either.
  TokenStream group_end = test::quoted("a b c d e f g h");
  // The `=` is joint with nothing after it in the group, so reading it back from text would make
  // it alone.
  group_end.emplace_back(Group{Delimiter::Brace, {Punct{'=', Spacing::Joint, call}}, call});
  check_outcome_round_trip(group_end, true);
  // Short runs are not worth a text entry.
  check_outcome_round_trip(test::tokens("a b"), false);
  // Call-site spans throughout, so only the length keeps this run from becoming text; the row
  // before it also carries input spans.
  check_outcome_round_trip(test::quoted("a b c"), false);
}

TEST(WireText, MalformedTextEntriesAreRejected) {
  // A result whose only tree is a text entry: tag 4, a span id that must be call-site (0), then
  // the source text with its length.
  const auto text_entry = [](std::uint32_t span, std::string_view text) {
    return tokens_header().u32(1).tree(4, span).text(text);
  };
  // Shows that the builder makes acceptable entries, trailing blank included, so the rows below
  // are refused for their own text or span.
  EXPECT_TRUE(wire::decode_outcome(text_entry(0, "a :: b ( c ) ").v, 9)) << "a valid entry";
  // The text is limited to what the encoder writes: non-empty ASCII with balanced delimiters,
  // without comments, numbers or character literals. The parentheses in the last row are balanced,
  // so depth is its only defect and the reason must be TooDeep.
  const Malformed rows[] = {
      {"not call-site", text_entry(2, "a b")},
      {"empty", text_entry(0, "")},
      {"not ASCII", text_entry(0, "n\xC3\xA4me")},
      {"unbalanced", text_entry(0, "( a")},
      {"mismatched", text_entry(0, "( a ]")},
      {"a comment", text_entry(0, "a // b")},
      {"a block comment", text_entry(0, "a /* b */")},
      {"a character literal", text_entry(0, "'a'")},
      {"a number", text_entry(0, "1")},
      {"an unterminated string", text_entry(0, "\"abc")},
      {"nesting beyond the limit", text_entry(0, std::string(max_nesting_depth + 1, '(') +
                                                     std::string(max_nesting_depth + 1, ')')),
       Rejection::TooDeep},
  };
  for (const Malformed& row : rows) {
    Rejection why = row.why == Rejection::Malformed ? Rejection::TooDeep : Rejection::Malformed;
    EXPECT_FALSE(wire::decode_outcome(row.bytes.v, 9, &why)) << row.what;
    EXPECT_EQ(why, row.why) << row.what;
  }
  // The input never has text entries.
  EXPECT_FALSE(wire::decode_input(input_header(3).u32(1).tree(4, 0).text("a b c d e f g h").v));
}

// A group's depth counts the groups around it and itself, whether they come
// as group entries or inside a text entry: the limit is reached, not passed,
// by `outer` groups around a text of max_nesting_depth - outer parentheses.
TEST(WireText, NestingInTextCountsTheGroupsAroundIt) {
  // Each of the `outer` group entries declares one child, and the innermost child is the text
  // entry with `inner` nested pairs of parentheses. With outer 1 and inner 2 the text is `(())`
  // and the deepest group is at depth 3.
  const auto under_groups = [](std::size_t outer, std::size_t inner) {
    Bytes bytes = tokens_header().u32(1);
    for (std::size_t i = 0; i < outer; ++i) bytes.tree(0, 0).u8(0).u32(1);
    return bytes.tree(4, 0).text(std::string(inner, '(') + std::string(inner, ')'));
  };
  // The cases put the whole depth in the text, one level outside it, and all but one level outside
  // it. Going on to max_nesting_depth outer groups would leave an empty text, which is refused for
  // a different reason.
  for (const std::size_t outer : {std::size_t{0}, std::size_t{1}, max_nesting_depth - 1}) {
    const std::size_t inner = max_nesting_depth - outer;
    EXPECT_TRUE(wire::decode_outcome(under_groups(outer, inner).v, 9)) << outer;
    Rejection why = Rejection::Malformed;
    // One more pair of parentheses passes the limit. A decoder that counted the text's depth from
    // zero would still accept this whenever `outer` is above 0.
    EXPECT_FALSE(wire::decode_outcome(under_groups(outer, inner + 1).v, 9, &why)) << outer;
    EXPECT_EQ(why, Rejection::TooDeep) << outer;
  }
}

}  // namespace
}  // namespace tolvane::host
