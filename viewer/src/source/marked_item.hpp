// The block one marked item makes: the item checked for what a block cannot
// follow (a cfg, the derive's own helper attributes), the mark's options
// put on it as the helper attributes they stand for, the derives run, and
// their implementations laid out as source between the block's lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/items.hpp"
#include "source/format_check.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// The helper attributes a mark's options stand for: the derive reads them
/// on the item, a build without the derive would not know them there. The
/// option `Error` asks for the Error derive's impls too.
inline constexpr std::string_view mark_options[] = {"Error", "transparent",
                                                    "ignore_extra_doc_attributes",
                                                    "prefix_enum_doc_attributes"};

/// The options after a mark (`, ignore_extra_doc_attributes`): those known,
/// in order, or the first that is not one, in `unknown`.
struct MarkOptions {
  std::vector<std::string_view> names;
  std::string_view unknown;
  bool bad = false;
  bool error = false;  // names holds `Error`
};

/// The options of the text after a mark (`, Error, transparent`).
[[nodiscard]] MarkOptions read_mark_options(std::string_view rest);

/// The block `item` (marked, with `options`) makes in `file`, its lines
/// indented by `indent` and ending in `\n`, the start line naming `version`;
/// nothing after appending to `diagnostics` why it makes none. `outer`: the
/// names the item's module has outside the block (check_formats).
[[nodiscard]] std::optional<std::string> make_block(const SourceFile& file, const SourceItem& item,
                                                    const MarkOptions& options,
                                                    const OuterNames& outer,
                                                    std::string_view indent,
                                                    std::string_view version,
                                                    std::string& diagnostics);

}  // namespace tolvane::viewer
