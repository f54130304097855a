// A source text lexed into the token model the compiler would hand a
// derive, or its lexical error reported: the first step of every mode.
#pragma once

#include <optional>
#include <string>

#include "tokens.hpp"

namespace tolvane::viewer {

/// A source file and its tokens, whose spans index the file's.
struct LexedSource {
  SourceFile file;
  TokenStream tokens;
};

/// `text`, named `name` in diagnostics, lexed (make_source_file, lex); or
/// nothing after appending the lexical error's line (format_error) to
/// `diagnostics`.
[[nodiscard]] std::optional<LexedSource> lex_source(std::string name, std::string text,
                                                    std::string& diagnostics);

}  // namespace tolvane::viewer
