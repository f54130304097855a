// The files a run reads: PATH arguments resolved to files, folders walked in
// a fixed order, and the text of each. What cannot be read is reported to
// standard error as `NAME: error: cannot read: REASON` where it is found.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/native_file.hpp"

namespace tolvane::viewer {

/// A file to read, or standard input.
struct Input {
  std::optional<std::string> path;  // nothing: standard input

  /// The name diagnostics and headings show: the path, or `<stdin>`.
  [[nodiscard]] std::string name() const;
};

/// The files that PATH arguments stand for.
struct Inputs {
  std::vector<Input> files;
  bool folders = false;   // a folder was among the paths
  bool complete = true;   // false when a folder could not be read (reported)
};

/// The files `paths` name, in order: a folder stands for every `.rs` file
/// under it, names sorted at each level, passing over folders named `target`
/// (build output), links to folders, and what is not a regular file (a
/// FIFO would wait for a writer: `NAME: warning: skipped: not a regular
/// file`); anything else is one file, read as it is. No paths: standard input.
///   list_inputs({{"src"}}).files: src/a.rs, src/b/c.rs, src/d.rs
[[nodiscard]] Inputs list_inputs(const std::vector<Input>& paths);

/// Whether standard input is a terminal, where nobody pipes a file in.
[[nodiscard]] bool stdin_is_terminal();

/// The whole text of `input`, or nothing after reporting why it cannot be read.
[[nodiscard]] std::optional<std::string> read_input(const Input& input);

/// A file's text, and what the file was when it was read.
struct FileText {
  std::string text;
  FileStamp stamp;
};

/// The text of the file at `path` (through links), to rewrite it; nothing
/// after reporting why it cannot be read. Only a regular file is read: a
/// FIFO or a device is refused, and nothing waits on it.
[[nodiscard]] std::optional<FileText> read_to_replace(const std::string& path);

}  // namespace tolvane::viewer
