// Robustness: what a hostile or broken caller can hand the core. Deep
// nesting, long inputs, tokens no compiler makes, and allocations that fail;
// each with the clear outcome it must have instead of a crash.
//
// Sizes here are large enough to catch a recursion or a quadratic walk under
// the sanitizers, and small enough to stay quick there; the figures for the
// largest inputs are measured outside the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_bytes.hpp"
#include "test_derive.hpp"
#include "test_tokens.hpp"
#include "tolvane/abi.h"
#include "problem_texts.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/lex.hpp"
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

// ---- allocation failure on demand
//
// The core takes its memory from malloc. This executable is linked with
// `--wrap=malloc` (CMakeLists.txt: TOLVANE_WRAP_MALLOC), so every malloc call
// linked into it, the core's included, comes here first: armed, the call
// counted from 0 fails, and also every one after it when `sticky`. Disarmed,
// it is malloc; the test framework allocates only while disarmed.
namespace {

struct AllocationFault {
  bool armed = false;
  bool sticky = false;
  std::size_t countdown = 0;  // allocations left before the failing one
  std::size_t seen = 0;       // allocations while armed
};

AllocationFault fault;

}  // namespace

#ifdef TOLVANE_WRAP_MALLOC
extern "C" void* __real_malloc(std::size_t size);  // NOLINT: the linker's name

extern "C" void* __wrap_malloc(std::size_t size) {  // NOLINT: the linker's name
  if (fault.armed) {
    ++fault.seen;
    if (fault.countdown == 0) {
      if (!fault.sticky) fault.armed = false;
      return nullptr;
    }
    --fault.countdown;
  }
  return __real_malloc(size);
}
#endif

namespace tolvane::host {
namespace {

using test::Bytes;
using test::tokens;

/// The C ABI's outcome for `bytes`, decoded as the bridge would.
Outcome call(const std::vector<std::uint8_t>& bytes, std::uint32_t span_count) {
  const tolvane_buffer result = tolvane_derive(bytes.data(), bytes.size());
  auto outcome = wire::decode_outcome(std::span<const std::uint8_t>(result.data, result.len), span_count);
  tolvane_free(result);
  EXPECT_TRUE(outcome) << "the result does not decode";
  return outcome.value_or(Outcome{{}, "<undecodable>", {}, 0});
}

/// `levels` complete parenthesis groups, one inside the other, the innermost
/// holding `x`: written by hand, since the encoder refuses such depth.
std::vector<std::uint8_t> tower_bytes(std::size_t levels) {
  Bytes b;
  b.raw("TLV1").u32(8).u32(1);
  for (std::size_t i = 0; i < levels; ++i) b.u8(0).u32(2).u8(0).u32(1);
  b.u8(1).u32(3).u32(1).raw("x");
  return b.v;
}

TEST(Robustness, InputSpanCountOutsideItsRangeIsMalformed) {
  // Found by fuzzing: an input claiming fewer than two span ids got output
  // carrying the call-site id 0 that its own count made out of range; one
  // claiming nearly 2^32 left no id for a derived span, so its argument kept
  // a located span where the same tokens sent with a smaller count got a
  // derived one.
  const struct {
    std::uint32_t span_count;
    bool accepted;
  } rows[] = {{0, false},
              {1, false},
              {first_input_span_id, true},
              {max_input_span_count, true},
              {max_input_span_count + 1, false},
              {0xFFFFFFFFu, false}};
  for (const auto& row : rows) {
    const std::vector<std::uint8_t> bytes = Bytes{}.raw("TLV1").u32(row.span_count).u32(0).v;
    EXPECT_EQ(wire::decode_input(bytes).has_value(), row.accepted) << row.span_count;
    const Outcome outcome = call(bytes, row.span_count);
    if (!row.accepted) {
      EXPECT_EQ(outcome.failure, wire::malformed_input_message) << row.span_count;
    }
  }
}

TEST(Robustness, DeepNestingAtTheAbiIsTheNestingFailure) {
  const struct {
    std::size_t levels;
    bool fits;
  } rows[] = {
      {max_nesting_depth, true},
      {max_nesting_depth + 1, false},
      {100000, false},
  };
  for (const auto& row : rows) {
    const Outcome outcome = call(tower_bytes(row.levels), 8);
    if (row.fits) {
      // Decoded; the item is then no item, an error that points at it.
      EXPECT_FALSE(outcome.failure) << row.levels << ": " << outcome.failure.value_or("");
      EXPECT_TRUE(to_string(outcome.tokens).starts_with(":: core :: compile_error ! {")) << row.levels;
    } else {
      EXPECT_EQ(outcome.failure, wire::nesting_limit_message) << row.levels;
    }
  }
}

TEST(Robustness, OutputTooDeepForTheWireIsTheNestingFailure) {
  // The where clause, nested to the limit, comes back inside the wrapper's
  // braces: one level deeper than the wire carries.
  std::string item = "# [ doc = \" x\" ] struct S < T > where T : From < ";
  for (std::size_t i = 0; i < max_nesting_depth; ++i) item += "( ";
  for (std::size_t i = 0; i < max_nesting_depth; ++i) item += ") ";
  item += "> { a : T }";
  const std::uint32_t span_count = 1 << 12;
  const Outcome outcome = call(wire::encode_input(tokens(item), span_count), span_count);
  EXPECT_EQ(outcome.failure, wire::nesting_limit_message) << to_string(outcome.tokens);
}

TEST(Robustness, ManyUnboundedTypeParametersEachGetOneBound) {
  // Each parameter's predicate used to be searched for through the whole
  // clause, quadratic in the number of parameters; the odd ones here have a
  // lifetime-only predicate that their bound must join.
  constexpr std::size_t count = 20000;
  std::string params;
  std::string predicates;
  std::string expected = "where ";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "T" + std::to_string(i);
    params += (i == 0 ? "" : " , ") + name;
    if (i % 2 == 1) predicates += name + " : 'a , ";
  }
  // The bounds come in the order of the names, predicates kept where they are.
  for (std::size_t i = 1; i < count; i += 2)
    expected += "T" + std::to_string(i) + " : 'a + :: core :: fmt :: Display , ";
  std::vector<std::string> appended;
  for (std::size_t i = 0; i < count; i += 2) appended.push_back("T" + std::to_string(i));
  std::sort(appended.begin(), appended.end());
  for (std::size_t i = 0; i < appended.size(); ++i)
    expected += appended[i] + " : :: core :: fmt :: Display" + (i + 1 < appended.size() ? " , " : "");
  const std::string item =
      "# [ doc = \" x\" ] struct S < 'a , " + params + " > ( u8 ) where " + predicates + ";";
  const Outcome outcome = run_derive(tokens(item));
  ASSERT_FALSE(outcome.failure) << *outcome.failure;
  const std::string out = to_string(outcome.tokens);
  const std::size_t where = out.find("where ");
  const std::size_t body = out.find(" { fn fmt");
  ASSERT_NE(where, std::string::npos);
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(out.substr(where, body - where), expected);
}

TEST(Robustness, AJointColonBeforeTheAddedBoundIsMadeAlone) {
  // `where A:,` as the compiler hands it: the colon joint with the comma.
  // Printed joint before `:: core`, it made `:::`, which no parser reads.
  TokenStream item = tokens("# [ doc = \" x\" ] struct S < A > ( A ) where A : , ;");
  for (TokenTree& tree : item) {
    if (auto* p = std::get_if<Punct>(&tree); p != nullptr && p->ch == ':') p->spacing = Spacing::Joint;
  }
  const Outcome outcome = run_derive(item);
  ASSERT_FALSE(outcome.failure) << *outcome.failure;
  EXPECT_NE(to_string(outcome.tokens).find("where A : :: core :: fmt :: Display ,"), std::string::npos)
      << to_string(outcome.tokens);
}

/// How often `what` occurs in `text`.
std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

/// `depth` parenthesis groups nested in each other around `u8`.
TokenTree nested(std::size_t depth) {
  TokenStream inner{TokenTree{Ident{"u8", {}}}};
  for (std::size_t i = 0; i < depth; ++i)
    inner = TokenStream{TokenTree{Group{Delimiter::Parenthesis, std::move(inner), {}}}};
  return std::move(inner.front());
}

TEST(Robustness, TypesNestedToTheLimitDerive) {
  // The tuple's parentheses are the first level; one more is the wire's
  // nesting failure (DeepNestingAtTheAbiIsTheNestingFailure).
  const TokenStream out = test::derived(
      test::documented("struct S ( $ ) ;", {nested(max_nesting_depth - 1)}));
  EXPECT_EQ(test::bindings(out), "Self ( _0 )");
}

TEST(Robustness, LongTokenInputsDerive) {
  // A parser that copied the rest of the stream per step would take minutes here.
  constexpr std::size_t count = 20000;
  std::string fields = "# [ doc = \" x\" ] struct S < T > where ";
  for (std::size_t i = 0; i < count; ++i) fields += "T : Clone , ";
  fields += "{ ";
  for (std::size_t i = 0; i < count; ++i) fields += "pub a : Vec < T > , ";
  const std::string out = test::expand(fields + "}");
  EXPECT_EQ(occurrences(out, "T : Clone ,"), count);
  EXPECT_EQ(occurrences(out, " a ,") + occurrences(out, " a }"), count);

  std::string variants = "enum E { ";
  for (std::size_t i = 0; i < count; ++i) variants += "# [ doc = \"x\" ] A ( u8 ) = 1 , ";
  EXPECT_EQ(occurrences(test::bindings(test::derived(tokens(variants + "}"))), "Self :: A ( _0 )"),
            count);
}

// ---- the viewer's road: source text, lexed, then derived

/// The first lexical error of `text`, or nothing.
std::optional<std::string> lex_error(std::string text) {
  SourceFile file = make_source_file("hostile.rs", std::move(text));
  const Lexed lexed = lex(file);
  if (!lexed.error) return std::nullopt;
  return lexed.error->message;
}

/// The derive's output for `text` in token notation, or its failure.
std::string derive_text(std::string text) {
  SourceFile file = make_source_file("hostile.rs", std::move(text));
  const Lexed lexed = lex(file);
  if (lexed.error) return "lex error: " + lexed.error->message;
  const Outcome outcome = run_derive(lexed.tokens);
  return outcome.failure ? "failure: " + *outcome.failure : to_string(outcome.tokens);
}

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(Robustness, HostileSourceTextIsALexicalError) {
  using namespace lex_messages;
  const struct {
    std::string_view what;
    std::string text;
    std::string message;
  } rows[] = {
      {"NUL byte in code", std::string("struct S\0;", 10), std::string(unknown_start) + "`\\u{0}`"},
      {"text that is not UTF-8", "/// caf\xE9\nstruct S;", std::string(invalid_utf8)},
      {"escape past U+10FFFF", "#[doc = \"\\u{110000}\"] struct S;", std::string(bad_unicode_escape)},
      {"escaped lone surrogate", "#[doc = \"\\u{D800}\"] struct S;", std::string(bad_unicode_escape)},
      {"100,000 open groups", "struct S" + repeat("(", 100000), std::string(too_deep)},
      {"100,000 nested groups", "struct S" + repeat("[", 100000) + repeat("]", 100000),
       std::string(too_deep)},
      {"closer without opener", "struct S);", std::string(unexpected_close) + "`)`"},
      {"opener never closed", "struct S(u8;", std::string(unclosed) + "`(`"},
      {"raw self", "struct r#self;", std::string(not_raw_ident) + "`r#self`"},
  };
  for (const auto& row : rows) EXPECT_EQ(lex_error(row.text), row.message) << row.what;
  EXPECT_TRUE(lex_error("struct S(];").value_or("").starts_with(mismatched_close));
}

TEST(Robustness, LongAndOddSourceTextDerives) {
  const std::string long_name = repeat("a", 1 << 20);
  const std::string long_doc = repeat("full ", 200000);
  const std::string at_the_limit = repeat("(", max_nesting_depth - 1) + "u8" + repeat(")", max_nesting_depth - 1);
  const struct {
    std::string_view what;
    std::string text;
    std::string expected_part;
  } rows[] = {
      {"NUL in a doc comment", std::string("/// a\0b\nstruct S;", 17), R"(:: core :: write ! ( formatter , "a\0b" ))"},
      {"a 1 MB identifier", "/// {" + long_name + "}\nstruct S { " + long_name + ": u8 }",
       "let Self { " + long_name + " } = self ; :: core :: write ! ( formatter , \"{}\" , " + long_name + " )"},
      {"a 1 MB doc comment", "/// " + long_doc + "\nstruct S;",
       ":: core :: write ! ( formatter , \"" + long_doc.substr(0, long_doc.size() - 1) + "\" )"},
      {"groups nested to the limit", "/// x\nstruct S(" + at_the_limit + ");", "let Self ( _0 ) = self"},
      {"the largest escape", "#[doc = \"\\u{10FFFF}\"] struct S;", "\"\xF4\x8F\xBF\xBF\""},
  };
  for (const auto& row : rows) {
    const std::string out = derive_text(row.text);
    EXPECT_NE(out.find(row.expected_part), std::string::npos) << row.what << ": " << out.substr(0, 300);
  }
}

TEST(Robustness, ManyFieldsAndVariantsDerive) {
  constexpr std::size_t fields = 10000;
  constexpr std::size_t variants = 20000;
  std::string item = "/// {f0} {f" + std::to_string(fields - 1) + "}\nstruct S {";
  std::string pattern = "let Self {";
  for (std::size_t i = 0; i < fields; ++i) {
    item += " f" + std::to_string(i) + ": u8,";
    pattern += (i == 0 ? " f" : " , f") + std::to_string(i);
  }
  item += " }";
  pattern += " } = self";
  EXPECT_NE(derive_text(item).find(pattern), std::string::npos);

  std::string enum_item = "enum E {";
  for (std::size_t i = 0; i < variants; ++i)
    enum_item += " /// v" + std::to_string(i) + " {0}\n V" + std::to_string(i) + "(u8),";
  enum_item += " }";
  const std::string out = derive_text(enum_item);
  EXPECT_EQ(occurrences(out, "Self :: V"), variants);
  const std::string last = std::to_string(variants - 1);
  EXPECT_NE(out.find("Self :: V" + last + " ( _0 ) => { :: core :: write ! ( formatter , \"v" + last + " {}\" , _0 ) }"),
            std::string::npos);
}

// Every allocation of a derive, failed in turn, on items that end in each
// way (tokens, an error's compile_error! tokens, a misuse failure): each run
// ends in a result that decodes and is a failure, never in a crash or in a
// result that carries on as if nothing had failed. With one allocation
// failing, the failure is the out-of-memory one, or for an item that fails
// anyway its own failure when that was found first; with every later one
// failing too, or when the failing one was the failure result's own, there
// is no room for any result but the static one, which has the same text.
TEST(Robustness, EveryAllocationFailureIsAnOutOfMemoryFailure) {
#ifndef TOLVANE_WRAP_MALLOC
  GTEST_SKIP() << "needs a linker with --wrap (CMakeLists.txt: TOLVANE_WRAP_MALLOC)";
#endif
  const std::string_view items[] = {
      "# [ doc = \" Disk {name} of {size:?}\" ] pub struct Disk < T > where T : Clone "
      "{ name : T , size : u64 }",
      "# [ doc = \" Disk\" ] # [ prefix_enum_doc_attributes ] enum E < 'a , T > "
      "{ # [ doc = \" full {0}\" ] Full ( & 'a T ) , # [ tolvane ( \"at {at}\" ) ] Bad { at : u8 } }",
      "# [ doc = \" x\" ] union U { a : u8 , b : u16 }",
      "# [ tolvane ( 1 ) ] struct S ;",
  };
  for (std::string_view item : items) {
    const std::vector<std::uint8_t> bytes = wire::encode_input(tokens(item), 64);

    fault = {true, false, static_cast<std::size_t>(-1), 0};
    const tolvane_buffer clean = tolvane_derive(bytes.data(), bytes.size());
    const std::size_t allocations = fault.seen;
    fault = {};
    const auto own = wire::decode_outcome(std::span<const std::uint8_t>(clean.data, clean.len), 64);
    tolvane_free(clean);
    ASSERT_TRUE(own) << item;
    ASSERT_GT(allocations, 5u) << item;

    for (const bool sticky : {false, true}) {
      for (std::size_t n = 0; n < allocations; ++n) {
        fault = {true, sticky, n, 0};
        const tolvane_buffer result = tolvane_derive(bytes.data(), bytes.size());
        fault = {};
        const auto outcome =
            wire::decode_outcome(std::span<const std::uint8_t>(result.data, result.len), 64);
        tolvane_free(result);
        const std::string where = std::string(item) + ": allocation " + std::to_string(n) +
                                  (sticky ? " and on" : "");
        ASSERT_TRUE(outcome) << where;
        ASSERT_TRUE(outcome->failure) << where << " failed unnoticed";
        // The item's own failure result needs room too: without it, the
        // static result, with the same text.
        if ((sticky || own->failure) && outcome->failure == own->failure) continue;
        EXPECT_EQ(*outcome->failure, tolvane::out_of_memory_message) << where;
        EXPECT_EQ(outcome->failure_first, Span::call_site()) << where;
      }
    }
  }
}

}  // namespace
}  // namespace tolvane::host
