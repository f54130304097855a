// Doc comment cleaning, through the derive: one doc value in, the message it
// becomes out. #[ignore_extra_doc_attributes] lets a value that cleans to
// nothing through as an empty message instead of a paragraph failure.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

struct Cleaning {
  std::string_view value;    // the doc attribute's value
  std::string_view cleaned;  // the message's value
  std::string_view args;     // what the format shorthand took out of it
};

void check(const Cleaning& row) {
  const TokenStream item = test::tokens("# [ ignore_extra_doc_attributes ] # [ doc = $ ] struct D ;",
                                        {Literal::string(row.value, Span::call_site())});
  const std::vector<test::WriteCall> writes = test::write_calls(test::derived(item));
  ASSERT_EQ(writes.size(), 1u) << row.value;
  EXPECT_EQ(writes[0].message.string_value(), std::string(row.cleaned)) << row.value;
  EXPECT_EQ(to_string(writes[0].args), row.args) << row.value;
}

TEST(CleanDocText, TrimsLinesAndLeadingAsterisks) {
  const Cleaning rows[] = {
      {" Disk is full", "Disk is full", ""},
      {" * item", "item", ""},
      {" **bold** text", "bold** text", ""},
      {" a   b", "a   b", ""},
      {" ***", "", ""},
      {"", "", ""},
      {"   \t ", "", ""},
      {"\n * Disk full:\n *\n * {0} bytes missing\n ", "Disk full:\n\n{} bytes missing", ", _0"},
      {"*\n first\n\n second\n", "first\n\nsecond", ""},
      {" line\r\n next\r\n", "line\nnext", ""},
      {"\u00a0no-break\u3000", "no-break", ""},
      {"\u2028 x \u2029", "x", ""},
      {" é ", "é", ""},
      {" trailing line feed\n", "trailing line feed", ""},
  };
  for (const Cleaning& row : rows) check(row);
}

}  // namespace
}  // namespace tolvane::host
