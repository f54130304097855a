// Doc comment cleaning: one doc value in, the text it contributes out.
#include "tolvane/attr.hpp"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Passes single doc values to clean_doc_text and compares the whole result. Each line loses its
// outer whitespace and its leading run of asterisks, so " **bold** text" gives "bold** text".
// Blank lines between text stay, while those at either end go.
TEST(CleanDocText, TrimsLinesAndLeadingAsterisks) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {" Disk is full", "Disk is full"},
      {" * item", "item"},
      {" **bold** text", "bold** text"},
      {" a   b", "a   b"},
      {" ***", ""},
      {"", ""},
      {"   \t ", ""},
      {"\n * Disk full:\n *\n * {0} bytes missing\n ", "Disk full:\n\n{0} bytes missing"},
      {"*\n first\n\n second\n", "first\n\nsecond"},
      {" line\r\n next\r\n", "line\nnext"},
      {"\u00a0no-break\u3000", "no-break"},
      {"\u2028 x \u2029", "x"},
      {" é ", "é"},
      {" trailing line feed\n", "trailing line feed"},
  };
  for (const auto& [value, cleaned] : rows) EXPECT_EQ(clean_doc_text(value), cleaned) << value;
}

}  // namespace
}  // namespace tolvane
