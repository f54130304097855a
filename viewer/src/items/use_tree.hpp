// The names a `use` item binds, read from its tree: the one reader of use
// trees that a name's meaning hangs on (which derive a bare `Error` is).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// One name a use tree binds: the path to what it names, the name, and
/// where the leaf's own tokens are. `thiserror::{self as te, Error}` has
/// two: the path `thiserror` bound as `te`, and `thiserror::Error` as
/// `Error`, whose tokens are only `Error`.
struct UseLeaf {
  bool rooted = false;            // the path starts with `::`
  std::vector<std::string> path;  // its segments as written; a `self` leaf's is its group's prefix
  std::string name;               // the `as` name, else the last segment; `*` for a glob
  const TokenStream* level = nullptr;  // the stream of the leaf's tokens (the tree's, or a group's)
  std::size_t from = 0;                // the leaf's tokens: (*level)[from, to)
  std::size_t to = 0;
  bool whole_path = false;  // its tokens spell the whole path (no group's prefix is outside them)
};

/// The leaves of the use tree ts[begin, end) (the tokens after `use`, up to
/// its `;`), in order; nothing when it is no use tree, which binds nothing
/// the compiler would take. Recursive over `{...}`, whose depth the lexer
/// bounds.
///   use-tree: '::'? (path '::')? ('*' | '{' (use-tree ','?)* '}' | path ('as' name)?)
[[nodiscard]] std::optional<std::vector<UseLeaf>> use_leaves(const TokenStream& ts,
                                                             std::size_t begin, std::size_t end);

}  // namespace tolvane::viewer
