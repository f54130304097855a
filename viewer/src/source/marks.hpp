// Source mode's marks matched to the items they mark: each mark takes the
// struct or enum that starts after it (past blank lines and comments), the
// field marks on that item's lines become the attributes they stand for,
// and the item makes its block (marked_item.hpp), which goes after the
// line its item ends on. What cannot be matched or made is refused at the
// mark or the item, and the blocks that were there stay.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/block_scan.hpp"

namespace tolvane::viewer {

/// After which line, the blocks made for there: each with its item's name,
/// or, for an item refused, the blocks that were there kept as they are.
struct Made {
  std::vector<std::pair<std::string, std::string>> blocks;  // name, text
  bool keep = false;
};

/// The blocks that the marked items of a file make, by the line after which
/// they go; `refused`: an item or a mark was refused (said in diagnostics).
struct MadeBlocks {
  std::map<std::size_t, Made> made;
  bool refused = false;
};

/// The blocks that the marks among `lines` (of the file `name`, whose
/// blocks are `present`) make, with `version` on their start lines; what
/// is refused appended to `diagnostics`. Nothing when the text outside the
/// blocks does not lex. The token tree of the file lives only as long as
/// this call.
[[nodiscard]] std::optional<MadeBlocks> make_blocks(std::string_view name,
                                                    const std::vector<std::string_view>& lines,
                                                    const FoundBlocks& present,
                                                    std::string_view version,
                                                    std::string& diagnostics);

}  // namespace tolvane::viewer
