// Diagnostics of the viewer: compile errors found in a derive's output,
// failed derives and lexical errors, printed as `FILE:LINE:COL: error: MESSAGE`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/items.hpp"
#include "tokens.hpp"
#include "tolvane/host/lex.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::viewer {

/// One `:: core :: compile_error ! { "message" }` of a derive's output: the
/// message, the start span (that of the path) and the end span (the literal's).
struct CompileError {
  std::string message;
  Span start;
  Span end;
};

/// The compile errors that make up all of `output`, or nothing when the
/// output is something else (an implementation).
[[nodiscard]] std::optional<std::vector<CompileError>> find_compile_errors(
    const TokenStream& output);

/// `FILE:LINE:COL: error: MESSAGE`, at the start span, with ` (to line N)`
/// when the end span ends on a later line; `FILE: error: MESSAGE` when the
/// start span is not from the file.
[[nodiscard]] std::string format_error(const SourceFile& file, const CompileError& error);

/// `FILE:LINE:COL: error: derive failed for PATH: MESSAGE` for the failure
/// that the derive ended `item` with: at the first span of what the failure
/// record says is at fault, or at the item's name when that is not from the
/// file (`FILE: error: ...` when neither is), PATH naming the variant that
/// holds it, if any (path_at).
[[nodiscard]] std::string format_failure(const SourceFile& file, const SourceItem& item,
                                         const Outcome& failed);

/// `FILE:LINE:COL: error: MESSAGE` for a lexical error.
[[nodiscard]] std::string format_error(const SourceFile& file, const LexError& error);

}  // namespace tolvane::viewer
