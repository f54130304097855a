// Token pretty-printer for the viewer: generated code as readable Rust.
//
// Not a formatter for arbitrary Rust: it lays out the shapes a derive emits
// (items, impl blocks, fn bodies, match arms, attributes, paths, generics)
// the way rustfmt would, and anything else readably enough.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// One printed unit of a line: an atom (a word, a literal as the token
/// spells it, a lifetime, an operator) or a bracket of a group. An opening
/// bracket whose group closes on the same line knows where: `(`, `[`, an
/// inline `{`, and the `<` of generics.
struct Piece {
  std::size_t at = 0;     // its text, Printed::text[at, at + size)
  std::size_t size = 0;
  std::size_t close = 0;  // an opening bracket's closing piece, counted from the line's
                          // first; 0 for the rest
  bool blank = false;     // a blank before it on its line
};

/// One line of the printed stream: its depth (four spaces each) and its
/// pieces, Printed::pieces[begin, end).
struct PrintedLine {
  std::size_t depth = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// The stream as pretty_print lays it out, before the pieces are joined:
/// the structure a further layout breaks lines on. The pieces' texts are
/// one string, in order, each right after the one before.
struct Printed {
  std::string text;
  std::vector<Piece> pieces;
  std::vector<PrintedLine> lines;
};

[[nodiscard]] Printed pretty_lines(const TokenStream& tokens);

/// Appends the pieces `count` from `first` as the line shows them: each
/// after its blank, but for the first.
void append_pieces(std::string_view text, const Piece* first, std::size_t count, std::string& out);

/// The stream as Rust source: blocks indented by four spaces, one statement
/// a line, `::` without blanks. Ends with a line break unless empty.
///   pretty_print(`fn f ( ) { g ( ) ; }`) == "fn f() {\n    g();\n}\n"
[[nodiscard]] std::string pretty_print(const TokenStream& tokens);

}  // namespace tolvane::viewer
