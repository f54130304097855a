// The C ABI: whatever bytes come in, an outcome that decodes comes out.
// Nesting limits and allocation failures at the ABI: robustness_test.cpp.
#include "tolvane/abi.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "test_tokens.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host {
namespace {

/// Calls the C ABI and decodes its result as the bridge would, span ids
/// checked against `span_count`.
std::optional<Outcome> call(const std::uint8_t* data, std::size_t len, std::uint32_t span_count) {
  // The span passed to the decoder views result.data directly, so decoding has to finish before
  // tolvane_free releases the buffer.
  const tolvane_buffer result = tolvane_derive(data, len);
  auto outcome = wire::decode_outcome(std::span<const std::uint8_t>(result.data, result.len), span_count);
  tolvane_free(result);
  return outcome;
}

// An empty vector may hand over a null pointer with length 0, which the "empty" row relies on
// being answered like other malformed input.
std::optional<Outcome> call(const std::vector<std::uint8_t>& input, std::uint32_t span_count) {
  return call(input.data(), input.size(), span_count);
}

TEST(Abi, MalformedInputIsAFailure) {
  const std::vector<std::uint8_t> valid = wire::encode_input(test::tokens("struct A ;"), 8);
  std::vector<std::uint8_t> trailing = valid;
  trailing.push_back(0);
  std::vector<std::uint8_t> bad_span = wire::encode_input(test::tokens("struct A ;"), 3);
  // The same three tokens are encoded with a count of 3 instead of 8, so that a span id falls
  // outside the declared range.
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
    // Malformed input still has to give a decodable outcome; the problem is reported in its
    // failure field, not by a missing outcome.
    ASSERT_TRUE(outcome) << row.what;
    EXPECT_EQ(outcome->failure, wire::malformed_input_message) << row.what;
  }
  // A null pointer with a length of 16 must be turned down without reading the bytes.
  const auto null_input = call(nullptr, 16, 0);
  ASSERT_TRUE(null_input);
  EXPECT_EQ(null_input->failure, wire::malformed_input_message);
}

TEST(Abi, ADeriveOutcomeComesBackWhole) {
  const struct {
    std::string_view item;
    std::string_view output;
  } rows[] = {
      {"union U { a : u32 }", ":: core :: compile_error ! { \"Unions are not supported\" }"},
      {"struct A ;",
       "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications ) ] "
       "const _ : ( ) = { } ;"},
  };
  for (const auto& row : rows) {
    const TokenStream item = test::tokens(row.item);
    const auto outcome = call(wire::encode_input(item, 64), 64);
    ASSERT_TRUE(outcome) << row.item;
    // An unsupported item is not a failure at this level: the union row comes back as ordinary
    // tokens that hold a compile_error! call.
    EXPECT_FALSE(outcome->failure) << row.item << ": " << outcome->failure.value_or("");
    EXPECT_EQ(to_string(outcome->tokens), row.output);
  }
}

}  // namespace
}  // namespace tolvane::host
