// The thiserror types of one lexed source file, module by module, each read
// into the edits that move it to tolvane's derives (its messages and its
// derive entry; thiserror_message.hpp says how a message moves) or the
// reason it stays on thiserror; and the use lines that import thiserror's
// derive. from_thiserror.hpp decides, per module, how the derives and use
// lines are named.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// Bytes [begin, end) of the lexed text replaced by `text`.
struct Edit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

/// A leaf of a use item that binds thiserror's derive: `use
/// thiserror::Error;` (also `::thiserror`, `{Error}`, `as NAME`, or in a
/// group of other names), the name it binds, and how the move makes it
/// tolvane's: bytes [begin, end) replaced by tolvane's tree (the whole tree
/// after `use`, or the leaf where its tokens spell the path); or, for an
/// `Error` in a group of thiserror's beside other names
/// (`thiserror::{self, Error}`), those bytes dropped, a comma with them, and
/// tolvane's tree put beside the rest in a group of the tree's bytes
/// [tree_begin, tree_end). `kept`: why the move cannot rewrite it, which
/// keeps every type that derives by its name.
struct UseLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string name;
  bool grouped = false;
  std::size_t tree_begin = 0;
  std::size_t tree_end = 0;
  std::optional<std::string> kept;
};

/// One thiserror type: its edits but the derive entry's, or why it stays.
struct ThiserrorType {
  std::string path;
  std::vector<Edit> edits;
  std::size_t derive_begin = 0;  // the `Error` entry of its derive list
  std::size_t derive_end = 0;
  std::string derive_prefix;  // empty: a bare name of a use line; `tolvane::` or `::tolvane::`
  std::string derive_name;    // the bare name (`Error`, or as a use line renames it)
  bool display = false;       // a message or transparent: Display is derived too
  bool own_display = false;   // the derive list has a Display of another derive
  std::optional<std::string> kept;
  std::size_t kept_at = 0;  // the byte the report names
};

/// One module's use lines of thiserror's derive and its thiserror types.
struct ThiserrorModule {
  std::vector<UseLine> uses;
  std::vector<ThiserrorType> types;
  // A use line of another crate than std's (or thiserror's) may bring a
  // derive of that name.
  bool display_taken = false;
  bool error_taken = false;
  // The names a use line binds to thiserror's crate (`thiserror::{self as
  // te}`): a derive `te::Error` is thiserror's.
  std::vector<std::string> crate_names;
  bool glob = false;  // `use thiserror::*;` brings its Error
};

/// An `extern crate thiserror;` line: where it starts (its attributes
/// first), and whether `#[macro_use]` is among them.
struct ExternCrate {
  std::size_t offset = 0;
  bool macro_use = false;
};

/// A use line that binds thiserror's crate by a name (`thiserror::{self}`,
/// `use thiserror as te;`): where it starts, and the name.
struct CrateUse {
  std::size_t offset = 0;
  std::string name;
};

/// What a file holds: its modules (inline ones after the file's own, in
/// order), its `extern crate thiserror;` lines and the use lines that bind
/// thiserror's crate.
struct ThiserrorTypes {
  std::vector<ThiserrorModule> modules;
  std::vector<ExternCrate> extern_crates;
  std::vector<CrateUse> crate_uses;
};

/// The thiserror types of `tokens`, lexed from `file`, at the top, in
/// inline modules and in cfg_if! branches (a type in another macro call
/// stays: the macro may not take it as written). `macro_use`: the crate
/// imports thiserror's macros, so a derive `Error` is thiserror's where no
/// use line brings another.
[[nodiscard]] ThiserrorTypes read_thiserror_types(const SourceFile& file, const TokenStream& tokens,
                                                  bool macro_use);

/// Whether `tokens` hold `#[macro_use] extern crate thiserror;` at the top.
[[nodiscard]] bool declares_macro_use(const TokenStream& tokens);

}  // namespace tolvane::viewer
