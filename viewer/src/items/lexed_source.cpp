/*
 * Stores the text in a source file first and lexes that stored copy, so the tokens' spans index
 * the file returned with them; a lexical error yields only a message line.
 */
#include "items/lexed_source.hpp"

#include "diagnostic.hpp"

namespace tolvane::viewer {

std::optional<LexedSource> lex_source(std::string name, std::string text,
                                      std::string& diagnostics) {
  LexedSource source{make_source_file(std::move(name), std::move(text)), {}};
  Lexed lexed = lex(source.file);
  if (lexed.error) {
    diagnostics += format_error(source.file, *lexed.error);
    diagnostics += '\n';
    return std::nullopt;
  }
  source.tokens = std::move(lexed.tokens);
  return source;
}

}  // namespace tolvane::viewer
