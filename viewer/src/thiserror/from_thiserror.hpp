// --from-thiserror: the error types of a source file moved from thiserror's
// derive to tolvane's, every message kept.
//
// For each struct or enum that derives thiserror's `Error` (by the path
// `thiserror::Error` or through a name a use line gives the crate, or as
// the name a use line of its module binds to it, `use thiserror::Error;`
// or in any other use tree):
//   - each `#[error("...", ARGS)]` becomes the same message as tolvane reads
//     it (thiserror_message.hpp): a `///` line in its place where one spells
//     it and the variant or struct has no documentation of its own, else
//     `#[tolvane("...")]`, which wins over the documentation and leaves it
//     as it is;
//   - `#[error(transparent)]`, `#[from]`, `#[source]` and `source` fields
//     stay: tolvane's Error derive reads them by the same names;
//   - the derive becomes tolvane's Display and Error (Error alone for a type
//     whose Display is the user's), and the module's `use thiserror::Error;`
//     becomes `use tolvane::{Display, Error};` when none of its types stays
//     (in a tree of other names, tolvane's tree goes beside them:
//     `use {thiserror::{self}, tolvane::{Display, Error}};`).
// A type that tolvane cannot give the same behaviour is left as it is and
// reported: `FILE:LINE: kept on thiserror: PATH: REASON`.
// Only those attributes, derive entries and use lines change: every other
// byte of the file is kept, its line endings too.
#pragma once

#include <string_view>
#include <vector>

#include "files/inputs.hpp"
#include "source/source_mode.hpp"

namespace tolvane::viewer {

/// Moves the types of one file's `text`, named `name` in diagnostics: the
/// text moved (`changed` when it differs), the report of the types kept
/// (`diagnostics`), and with Check the unified diff (`report`), which
/// Write does not print: it replaces the file whole, or leaves it as it is. Reads,
/// writes and prints nothing. `status` as move_from_thiserror's. `macro_use`:
/// the crate imports thiserror's macros (`#[macro_use] extern crate
/// thiserror;` in its root, which makes a derive `Error` thiserror's in
/// every file of the crate).
[[nodiscard]] SourceUpdate move_text(std::string_view name, std::string_view text,
                                     SourceAction action, bool macro_use);

/// Moves the types of `files`, each written over whole (replace_file.hpp)
/// or left as it is. A file that imports thiserror's macros makes `Error`
/// thiserror's in the files under its folder. Returns Ok when every
/// thiserror type moved (or there was none), ItemsLeft when a type stays
/// on thiserror, Usage when a file cannot be read, lexed or written.
[[nodiscard]] ExitStatus move_from_thiserror(const std::vector<Input>& files, SourceAction action);

}  // namespace tolvane::viewer
