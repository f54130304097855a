// Line diffs in the unified format of `diff -u`, for --check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::viewer {

/// One line of an edit from an old text to a new one: kept (' '), removed
/// ('-') or added ('+').
struct DiffLine {
  char op = ' ';
  std::string_view text;  // without its line break
};

/// The lines of a text, without their line breaks, as the edits below take
/// them; a last line break ends the last line, it starts no empty one.
///   lines_of("a\nb\n") == {"a", "b"}
[[nodiscard]] std::vector<std::string_view> lines_of(std::string_view text);

/// Appends the edit from `old_lines` to `new_lines` that keeps the most
/// lines (a longest common subsequence). Quadratic: for the few lines of one
/// place of a file; past a million pairs, the old lines go and the new come.
void diff_lines(const std::vector<std::string_view>& old_lines,
                const std::vector<std::string_view>& new_lines, std::vector<DiffLine>& edit);

/// The edit as `diff -u` prints it, with three lines of context, under
/// `--- a/NAME` and `+++ b/NAME`; empty when nothing changes.
[[nodiscard]] std::string unified_diff(const std::string& name, const std::vector<DiffLine>& edit);

}  // namespace tolvane::viewer
