// Conditional compilation inside an item, as the compiler does it before
// the derive sees the item: over its generic parameters, where predicates,
// fields, variants and the fields of each variant.
#pragma once

#include <optional>

#include "items/attribute_cfg.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// Appends ts[head, end), an item from its keyword at `head` to its end, to
/// `out` configured by `cfg`: each generic parameter, where predicate, field
/// and variant whose `#[cfg]` does not hold removed with the `,` after it,
/// the cfg_attr on each expanded (configure_attributes, true cfgs kept).
/// Returns the first malformed cfg or cfg_attr, if any.
///   enum E { #[cfg(windows)] A, B(#[cfg(unix)] u8, #[cfg(test)] u16) }
///   on Linux: `enum E { B(#[cfg(unix)] u8,) }`
[[nodiscard]] std::optional<Diagnostic> configure_item(const TokenStream& ts, std::size_t head,
                                                     std::size_t end, const CfgSet& cfg,
                                                     TokenStream& out);

}  // namespace tolvane::viewer
