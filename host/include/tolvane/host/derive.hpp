// The derive as a front end calls it: one item's tokens in, the output tokens
// or the failure message out, through the core's C ABI exactly as the Rust
// bridge goes (encode, tolvane_derive, decode, tolvane_free).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tolvane/abi.h"

#include "tolvane/host/token.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host {

/// The start of the failure reported for a result buffer that does not
/// decode; the reason follows. The Rust bridge panics with the same words.
inline constexpr std::string_view malformed_result_prefix =
    "tolvane internal error: malformed result from the core: ";

/// The span count an input is sent with: its highest span id plus one, and
/// at least the two reserved ids.
[[nodiscard]] std::uint64_t span_count_of(const TokenStream& input);

/// Which of the core's derives: Display (tolvane_derive) or Error
/// (tolvane_derive_error).
enum class Derive : std::uint8_t { Display, Error };

/// The C ABI entry of a derive.
[[nodiscard]] tolvane_buffer call_derive(Derive derive, const unsigned char* input, std::size_t len);

/// Runs the derive in the core on `input`. An input that no buffer can carry
/// (nested too deep, too large, span ids too high) is the failure the core
/// would report for it; a result that does not decode is a failure starting
/// with malformed_result_prefix.
///   run_derive(tokens of `union U { a : u8 }`).tokens is one compile_error!
[[nodiscard]] Outcome run_derive(const TokenStream& input, Derive derive = Derive::Display);

}  // namespace tolvane::host
