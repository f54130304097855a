// Top-level items of a source file, as the viewer hands them to the derive.
//
// Finds every struct, enum and union at the top level of a token stream and
// passes over every other item (`use`, `fn`, `impl`, `mod`, macros, ...).
// Not a parser: it only finds where items end, by their delimiters.
#pragma once

#include <string>
#include <vector>

#include "tolvane/host/token.hpp"

namespace tolvane::host::viewer {

/// One struct, enum or union: its tokens as the compiler gives them to a
/// derive (outer attributes first, `#[derive(...)]` attributes dropped).
struct SourceItem {
  std::string name;  // the identifier after the keyword; empty when missing
  TokenStream tokens;
};

/// The struct, enum and union items of `file`, in source order.
[[nodiscard]] std::vector<SourceItem> find_items(const TokenStream& file);

}  // namespace tolvane::host::viewer
