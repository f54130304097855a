// The derive's output as source to check in: the same impl, with names that
// cannot meet the user's, laid out as rustfmt lays it out.
#pragma once

#include <string>
#include <string_view>

#include "tokens.hpp"

namespace tolvane::viewer {

/// The implementation in the derive's `output` as Rust source, ending in a
/// line break, without the wrapper around it; empty when the derive writes
/// none (a struct without a message). In a macro's output, the formatter's name `formatter` stands
/// beside the fields bound by name; in source, a field `formatter` would
/// shadow it. So the formatter takes the first of `formatter`,
/// `formatter_`, `formatter__`, ... that no identifier of the output and no
/// word of its literals spells (`_` in front when nothing writes to it, as in
/// an enum without variants). Laid out by the printer (pretty_lines), then
/// broken on its pieces as rustfmt (edition 2021, default options) breaks
/// the lines it makes: the where clause, a long impl head, long macro calls
/// (write!), wide patterns, no comma after a match arm's block or ending
/// one-line generics. Every literal is the derive's token, written as it
/// is. Every line starts with `indent`, the item's, and is measured with it
/// in rustfmt's columns.
[[nodiscard]] std::string source_code(const TokenStream& output, std::string_view indent);

}  // namespace tolvane::viewer
