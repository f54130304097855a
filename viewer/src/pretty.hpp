// Token pretty-printer for the viewer: generated code as readable Rust.
//
// Not a formatter for arbitrary Rust: it lays out the shapes a derive emits
// (items, impl blocks, fn bodies, match arms, attributes, paths, generics)
// the way rustfmt would, and anything else readably enough.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// One printed unit of a line: an atom (a word, a literal as the token
/// spells it, a lifetime, an operator) or a bracket of a group. An opening
/// bracket whose group closes on the same line knows where: `(`, `[`, an
/// inline `{`, and the `<` of generics.
struct Piece {
  std::string text;
  bool blank = false;     // a blank before it on its line
  std::size_t close = 0;  // an opening bracket's closing piece on the line; 0 for the rest
};

/// One line of the printed stream: its depth (four spaces each) and pieces.
struct PrintedLine {
  std::size_t depth = 0;
  std::vector<Piece> pieces;
};

/// The stream as pretty_print lays it out, line by line, before the pieces
/// are joined: the structure a further layout breaks lines on.
[[nodiscard]] std::vector<PrintedLine> pretty_lines(const TokenStream& tokens);

/// A line's pieces from `begin` up to `end` as text: each piece after its
/// blank, but for the first.
[[nodiscard]] std::string text_of(const std::vector<Piece>& pieces, std::size_t begin,
                                  std::size_t end);

/// The stream as Rust source: blocks indented by four spaces, one statement
/// a line, `::` without blanks. Ends with a line break unless empty.
///   pretty_print(`fn f ( ) { g ( ) ; }`) == "fn f() {\n    g();\n}\n"
[[nodiscard]] std::string pretty_print(const TokenStream& tokens);

}  // namespace tolvane::viewer
