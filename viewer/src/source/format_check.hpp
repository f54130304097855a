// The write! calls of a derive's output checked as the compiler checks
// them: in a macro's output its errors land on the doc comment a message
// came from; in a block written as source they would land in the block,
// whose fix is an edit that --write reverts. Source mode reports them at the
// doc comment instead, with the compiler's words, and writes no block.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "diagnostic.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// The values a module's items may name outside a block: its consts and
/// statics, the names its `use` declarations bring in; any name when one
/// of them brings in a glob (`use errors::*;`).
struct OuterNames {
  std::vector<std::string> names;  // sorted
  bool any = false;
};

/// The outer names of each module of a file's tokens, by the module's path
/// as SourceItem::module spells it (`errors::io::`, empty at the top).
[[nodiscard]] std::map<std::string, OuterNames> outer_names(const TokenStream& file);

/// What the compiler would report in the `write!(formatter, "...", args)`
/// calls of `output`, each at the format string's span: a format string
/// it cannot parse, an unknown format trait, a count of positional
/// arguments that is not the count given, and a value that neither the
/// arm's pattern, the method's parameters nor `outer` names.
///   `write!(formatter, "{} {}", _0)` in `let Self(_0) = self;`:
///   "2 positional arguments in format string, but there is 1 argument"
[[nodiscard]] std::vector<Diagnostic> check_formats(const TokenStream& output,
                                                      const OuterNames& outer);

}  // namespace tolvane::viewer
