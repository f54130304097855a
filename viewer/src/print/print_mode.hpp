// What tolvane-expand prints when it rewrites no file: what the derives
// write for the selected items of each file, as Rust or in token notation,
// and the tokens handed to them.
#pragma once

#include <cstdint>

#include "exit_status.hpp"
#include "files/inputs.hpp"
#include "items/attribute_cfg.hpp"
#include "items/items.hpp"

namespace tolvane::viewer {

/// How an item is printed: what the derives write as Rust, each item after
/// a comment line naming it (the default); exactly the tokens the derives
/// return, one line per item and derive, compile errors included
/// (--tokens); or the tokens handed to the derive, one line per item
/// (--input-tokens).
enum class Format : std::uint8_t { Rust, Tokens, InputTokens };

struct PrintOptions {
  Format format = Format::Rust;
  Selection selection = Selection::Derived;
  CfgSet cfg;
};

/// Prints the selected items of `inputs` on standard output, each file's
/// after a line `// ==> FILE <==` when there are several files or a folder,
/// and reports on standard error what ends in an error or a failure. The
/// gravest status of the files; Usage when inputs were incomplete.
[[nodiscard]] ExitStatus print_files(const Inputs& inputs, const PrintOptions& options);

}  // namespace tolvane::viewer
