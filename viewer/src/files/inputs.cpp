// Folders are walked one level at a time, so that each level is sorted by name.
#include "files/inputs.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>

#include "diagnostic.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tolvane::viewer {
namespace {

namespace fs = std::filesystem;

// Turns path arguments into one flat list of files, and reads the text of each on request.
// list_inputs hands folders to walk, which calls itself for subfolders and appends to the vector
// they all share. Listing opens no file, so one that cannot be read is reported later, by
// read_input or read_to_replace. A folder that cannot be listed does not stop the run: the false
// from walk travels up and ends in Inputs::complete.
void report_unreadable(const std::string& name, const std::string& reason) {
  std::cerr << error_line(name, "cannot read: " + reason) << '\n';
}

// Appends the `.rs` files under `folder` to `files`; false after reporting a
// folder that cannot be listed (the rest is still walked).
bool walk(const fs::path& folder, std::vector<Input>& files) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  // increment(error) reports a failure through error instead of throwing, so the check below
  // catches both a folder that does not open and a listing that breaks off midway. In either case
  // none of this folder's entries are used.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  if (error) {
    report_unreadable(folder.string(), error.message());
    return false;
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  bool complete = true;
  for (const fs::directory_entry& entry : entries) {
    const fs::path& path = entry.path();
    if (entry.is_directory(error)) {
      // A link to a folder ends here and is not followed, which also keeps a link to a parent from
      // looping. The recursive call stands before `&& complete`, so an earlier failure does not
      // short-circuit the remaining folders.
      if (!entry.is_symlink(error) && path.filename() != "target")
        complete = walk(path, files) && complete;
    } else if (path.extension() != ".rs") {
      // The extension is tested before the file type, so a FIFO or socket of another name is
      // passed over without a warning.
      continue;
    } else if (const fs::file_status status = entry.status(error);
               fs::exists(status) && !fs::is_regular_file(status)) {
      std::cerr << path.string() << ": warning: skipped: not a regular file\n";
    } else {
      files.push_back(Input{path.string()});  // a dangling link too: reading it says why not
    }
  }
  return complete;
}

}  // namespace

bool stdin_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

std::string Input::name() const { return path ? *path : "<stdin>"; }

Inputs list_inputs(const std::vector<Input>& paths) {
  Inputs inputs;
  // An Input without a path is what read_input takes as standard input.
  if (paths.empty()) inputs.files.push_back(Input{});
  for (const Input& input : paths) {
    std::error_code error;
    // An error from the question counts as "not a folder": a path that does not exist stays in the
    // list, and reading it reports why.
    if (!input.path || !fs::is_directory(*input.path, error)) {
      inputs.files.push_back(input);
      continue;
    }
    inputs.folders = true;
    // walk comes first in the condition, so this folder is walked even when an earlier one failed.
    inputs.complete = walk(*input.path, inputs.files) && inputs.complete;
  }
  return inputs;
}

std::optional<std::string> read_input(const Input& input) {
  if (!input.path) {
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) {
      std::cerr << error_line(input.name(), "cannot read standard input") << '\n';
      return std::nullopt;
    }
    return text;
  }
  Opened opened = open_to_read(*input.path, FileKinds::Any);
  std::string text;
  if (!opened.error) opened.error = read_rest(opened.file, text);
  if (opened.error) {
    report_unreadable(input.name(), opened.error.message());
    return std::nullopt;
  }
  return text;
}

std::optional<FileText> read_to_replace(const std::string& path) {
  Opened opened = open_to_read(path, FileKinds::RegularOnly);
  FileText read{std::string(), opened.stamp};
  if (!opened.error) {
    // The stamp's size only saves regrowth; read_rest goes on to the real end of the file.
    read.text.reserve(opened.stamp.size);
    opened.error = read_rest(opened.file, read.text);
  }
  if (opened.error) {
    report_unreadable(path, opened.stamp.regular ? opened.error.message() : "not a regular file");
    return std::nullopt;
  }
  return read;
}

}  // namespace tolvane::viewer
