// Format shorthand: `{name}` and `{0}` inside a message name the bound fields
// directly. The rewrite moves each name into the argument list, so
// `value {x:?}` becomes `value {:?}` with the arguments `, x`.
#pragma once

#include <string>
#include <string_view>

#include "tolvane/message.hpp"

namespace tolvane {

/// Rewrites every placeholder name of the record's format literal into an
/// argument, or leaves the whole record as it was when one placeholder cannot
/// be rewritten (`{}`, `{:?}`, a `{` at the end, a name running to the end).
void expand_shorthand(Display& display);

/// Takes `[A-Za-z0-9_]*` from the front of `rest`; `rest` must begin with a
/// letter or `_`.
[[nodiscard]] std::string take_ident(std::string_view& rest);

/// Takes a run of digits from the front of `rest` and returns `_` and the
/// digits as written (`007` gives `_007`); `rest` must begin with a digit.
[[nodiscard]] std::string take_int(std::string_view& rest);

}  // namespace tolvane
