// One derive run on one item, and its failure reported: the same for the
// items printed and for source mode's blocks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostic.hpp"
#include "items/items.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// What `derive` made of an item.
struct DeriveRun {
  Outcome outcome;  // as the derive returned it
  /// `FILE:LINE:COL: error: derive failed for PATH: MESSAGE` when it failed:
  /// at the first span of what the failure record says is at fault, or at
  /// the item's name when that is not from the file (`FILE: error: ...`
  /// when neither is), PATH naming the variant that holds it, if any
  /// (path_at).
  std::optional<std::string> failure;
  /// The compile errors that are all of its output; none when it wrote an
  /// implementation (or failed).
  std::vector<Diagnostic> errors;
};

/// Runs `derive` on `tokens`, the item `item` of `file` as the derive is to
/// see it.
[[nodiscard]] DeriveRun derive_item(const SourceFile& file, const SourceItem& item,
                                    const TokenStream& tokens, Derive derive);

/// The message of the malformed cfg that `item` stands for, and what is not
/// derived for it: ` (PATH is not derived)`, or for a module
/// ` (nothing in PATH is derived)`, `the file` for the file's own.
[[nodiscard]] std::string not_derived(const SourceItem& item);

}  // namespace tolvane::viewer
