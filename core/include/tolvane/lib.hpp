// The derive's entry: one item's tokens in, the output tokens or the failure
// message out. Both front ends (the Rust bridge through the C ABI, and the
// viewer) call run_derive; it is the one place where failures are caught.
#pragma once

#include <optional>
#include <string>

#include "tolvane/token.hpp"

namespace tolvane {

/// Parses the item and derives; an error value comes back as compile-error
/// tokens. Throws Failure on misuse.
[[nodiscard]] TokenStream derive_error(const TokenStream& input);

/// What one derive call produced: tokens, or the failure message instead.
struct Outcome {
  TokenStream tokens;
  std::optional<std::string> failure;
};

/// derive_error with every exception turned into a failure message.
[[nodiscard]] Outcome run_derive(const TokenStream& input) noexcept;

}  // namespace tolvane
