// Where a failed derive failed: the item, or the variant of an enum whose
// message the derive could not read. A failure carries a message but no
// span, so the variant is found by running the derive again on the enum with
// one variant at a time.
#pragma once

#include <string>
#include <string_view>

#include "items.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// The item or variant a failure is reported at.
struct FailureSite {
  std::string path;  // `errors::io::ReadError`, or `errors::io::ReadError::Disk`
  Span span;         // its name's, or the item's first token's when it has none
};

/// The site of the failure `message` that the derive ended `item` with: the
/// first variant that fails with that message alone, unless the enum fails
/// so without any of its variants; otherwise the item.
[[nodiscard]] FailureSite locate_failure(const SourceItem& item, std::string_view message);

}  // namespace tolvane::viewer
