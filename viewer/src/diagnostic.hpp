// Diagnostics of the viewer, one line each on standard error: its own (a
// malformed cfg, a compile error found in a derive's output, what source
// mode refuses) and the lexer's, as `FILE:LINE:COL: error: MESSAGE`; and
// what has no place in a file, as `NAME: error: MESSAGE`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// A message at tokens of the file: from the start span's first byte to the
/// end span's last (the start's own token when they are one). A compile
/// error of a derive's output, `:: core :: compile_error ! { "message" }`,
/// spans from its path to its literal.
struct Diagnostic {
  std::string message;
  Span start;
  Span end;
};

/// The compile errors that make up all of `output`, or nothing when the
/// output is something else (an implementation).
[[nodiscard]] std::optional<std::vector<Diagnostic>> find_compile_errors(const TokenStream& output);

/// `NAME: error: MESSAGE`: what has no place in the file named.
[[nodiscard]] std::string error_line(std::string_view name, std::string_view message);

/// `FILE:LINE:COL: error: MESSAGE` at byte `offset` of the file's text.
[[nodiscard]] std::string error_at(const SourceFile& file, std::size_t offset,
                                   std::string_view message);

/// `FILE:LINE:COL: error: MESSAGE`, at the start span, with ` (to line N)`
/// when the end span ends on a later line; `FILE: error: MESSAGE` when the
/// start span is not from the file.
[[nodiscard]] std::string format_error(const SourceFile& file, const Diagnostic& diagnostic);

/// `FILE:LINE:COL: error: MESSAGE` for a lexical error.
[[nodiscard]] std::string format_error(const SourceFile& file, const LexError& error);

}  // namespace tolvane::viewer
