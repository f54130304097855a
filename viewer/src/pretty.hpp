// Token pretty-printer for the viewer: generated code as readable Rust.
//
// Not a formatter for arbitrary Rust: it lays out the shapes a derive emits
// (items, impl blocks, fn bodies, match arms, attributes, paths, generics)
// the way rustfmt would, and anything else readably enough.
#pragma once

#include <string>

#include "tokens.hpp"

namespace tolvane::viewer {

/// The stream as Rust source: blocks indented by four spaces, one statement
/// a line, `::` without blanks. Ends with a line break unless empty.
///   pretty_print(`fn f ( ) { g ( ) ; }`) == "fn f() {\n    g();\n}\n"
[[nodiscard]] std::string pretty_print(const TokenStream& tokens);

}  // namespace tolvane::viewer
