// The C ABI: whatever bytes come in, an outcome that decodes comes out; and
// the host's run_derive, which sends a token stream through it.
// Nesting limits and allocation failures at the ABI: robustness_test.cpp.
#include "tolvane/abi.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "problem_texts.hpp"
#include "test_tokens.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host {
namespace {

/// Calls the C ABI and decodes its result as the bridge would, span ids
/// checked against `span_count`.
std::optional<Outcome> call(const std::uint8_t* data, std::size_t len, std::uint32_t span_count) {
  const tolvane_buffer result = tolvane_derive(data, len);
  auto outcome = wire::decode_outcome(std::span<const std::uint8_t>(result.data, result.len), span_count);
  tolvane_free(result);
  return outcome;
}

std::optional<Outcome> call(const std::vector<std::uint8_t>& input, std::uint32_t span_count) {
  return call(input.data(), input.size(), span_count);
}

TEST(Abi, MalformedInputIsAFailure) {
  const std::vector<std::uint8_t> valid = wire::encode_input(test::tokens("struct A ;"), 8);
  std::vector<std::uint8_t> trailing = valid;
  trailing.push_back(0);
  std::vector<std::uint8_t> bad_span = wire::encode_input(test::tokens("struct A ;"), 3);
  const struct {
    std::string_view what;
    std::vector<std::uint8_t> bytes;
  } rows[] = {
      {"empty", {}},
      {"garbage", {'n', 'o', 't', ' ', 'T', 'L', 'V'}},
      {"truncated", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
      {"trailing byte", trailing},
      {"span id beyond the count", bad_span},
  };
  for (const auto& row : rows) {
    const auto outcome = call(row.bytes, 8);
    ASSERT_TRUE(outcome) << row.what;
    EXPECT_EQ(outcome->failure, wire::malformed_input_message) << row.what;
    EXPECT_EQ(outcome->failure_first, Span::call_site()) << row.what;
    EXPECT_EQ(outcome->failure_last, Span::call_site()) << row.what;
  }
  const auto null_input = call(nullptr, 16, 0);
  ASSERT_TRUE(null_input);
  EXPECT_EQ(null_input->failure, wire::malformed_input_message);
}

// One prefix for every internal error, the core's and the front end's, so
// that a user can tell them from a message about their code.
TEST(Abi, InternalErrorsShareOnePrefix) {
  for (std::string_view text :
       {std::string_view(out_of_memory_message), std::string_view(wire::malformed_input_message),
        malformed_result_prefix})
    EXPECT_TRUE(text.starts_with(internal_error_prefix)) << text;
}

TEST(Abi, ADeriveOutcomeComesBackWhole) {
  const struct {
    std::string_view item;
    std::string_view output;
  } rows[] = {
      {"union U { a : u32 }", ":: core :: compile_error ! { \"Unions are not supported\" }"},
      {"struct A ;",
       "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
       "single_use_lifetimes ) ] "
       "const _ : ( ) = { } ;"},
  };
  for (const auto& row : rows) {
    const TokenStream item = test::tokens(row.item);
    const auto outcome = call(wire::encode_input(item, 64), 64);
    ASSERT_TRUE(outcome) << row.item;
    EXPECT_FALSE(outcome->failure) << row.item << ": " << outcome->failure.value_or("");
    EXPECT_EQ(to_string(outcome->tokens), row.output);
  }
}

TEST(RunDerive, SpanCountIsTheHighestIdPlusOne) {
  const struct {
    TokenStream stream;
    std::uint64_t span_count;
  } rows[] = {
      {{}, 2},
      {test::quoted("struct A ;"), 2},
      {{Ident{"a", Span{1}}}, 2},
      {test::tokens("struct A ;"), 5},
      {{Group{Delimiter::Brace, {Ident{"a", Span{40}}}, Span{3}}, Ident{"b", Span{7}}}, 41},
      {{Ident{"a", Span{0xFFFFFFFF}}}, 0x100000000},
  };
  for (const auto& row : rows)
    EXPECT_EQ(span_count_of(row.stream), row.span_count) << to_string(row.stream);
}

TEST(RunDerive, InputThatNoBufferCarriesIsAFailure) {
  // `depth` parenthesis groups, each inside the one before.
  TokenStream deep{Ident{"struct", Span{2}}, Ident{"S", Span{3}}};
  TokenStream* inner = &deep;
  for (std::size_t i = 0; i < max_nesting_depth + 1; ++i) {
    inner->emplace_back(Group{Delimiter::Parenthesis, {}, Span{4}});
    inner = &std::get<Group>(inner->back()).stream;
  }
  const struct {
    std::string_view what;
    TokenStream stream;
    std::string_view failure;
  } rows[] = {
      {"nested too deep", deep, wire::nesting_limit_message},
      {"a span id with no count above it", {Ident{"a", Span{0xFFFFFFFF}}},
       "tolvane internal error: a span id is too large for the token buffer"},
      {"a span id past the largest count", {Ident{"a", Span{max_input_span_count}}},
       "tolvane internal error: a span id is too large for the token buffer"},
  };
  for (const auto& row : rows) {
    const Outcome outcome = run_derive(row.stream);
    EXPECT_TRUE(outcome.tokens.empty()) << row.what;
    EXPECT_EQ(outcome.failure, row.failure) << row.what;
  }
  // The highest id that the largest count covers still goes through.
  const Outcome last = run_derive({Ident{"a", Span{max_input_span_count - 1}}});
  EXPECT_EQ(last.failure, std::nullopt);
  EXPECT_TRUE(to_string(last.tokens).starts_with(":: core :: compile_error !"))
      << to_string(last.tokens);
}

TEST(Abi, DerivedSpansNeedRoomAboveTheSpanCount) {
  // `{name}` names the field, so its argument gets a derived span, whose id
  // follows the input's count; the largest count an input may declare still
  // leaves room for it (a larger one is malformed: robustness_test.cpp).
  const TokenStream item = test::tokens(R"(# [ tolvane ( "{name}" ) ] struct S { name : u8 })");
  const std::uint32_t counts[] = {64, max_input_span_count};
  for (const std::uint32_t count : counts) {
    const auto outcome = call(wire::encode_input(item, count), count);
    ASSERT_TRUE(outcome) << count;
    ASSERT_FALSE(outcome->failure) << count << ": " << *outcome->failure;
    ASSERT_EQ(outcome->derived.size(), 1u) << count;
    EXPECT_EQ(outcome->derived[0].located, test::nth_span(4)) << count;
  }
}

}  // namespace
}  // namespace tolvane::host
