// The diff: a table of common-subsequence lengths, walked from the start;
// hunks from runs of changes at most six kept lines apart.
#include "source/unified_diff.hpp"

#include <algorithm>

namespace tolvane::viewer {

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void diff_lines(const std::vector<std::string_view>& old_lines,
                const std::vector<std::string_view>& new_lines, std::vector<DiffLine>& edit) {
  const std::size_t n = old_lines.size();
  const std::size_t m = new_lines.size();
  if (n * m > 1'000'000) {
    for (std::string_view l : old_lines) edit.push_back({'-', l});
    for (std::string_view l : new_lines) edit.push_back({'+', l});
    return;
  }
  // common[i][j]: the longest common subsequence of old[i..] and new[j..].
  std::vector<std::size_t> common((n + 1) * (m + 1), 0);
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[at(i, j)] = old_lines[i] == new_lines[j]
                             ? common[at(i + 1, j + 1)] + 1
                             : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && old_lines[i] == new_lines[j]) {
      edit.push_back({' ', old_lines[i++]});
      ++j;
    } else if (i < n && (j == m || common[at(i + 1, j)] >= common[at(i, j + 1)])) {
      edit.push_back({'-', old_lines[i++]});  // removals first, as diff prints them
    } else {
      edit.push_back({'+', new_lines[j++]});
    }
  }
}

namespace {

// `@@ -START,COUNT +START,COUNT @@`, as diff writes an empty side: the line
// before it, count 0.
std::string range(std::size_t first, std::size_t count) {
  const std::size_t start = count == 0 ? first : first + 1;
  return std::to_string(start) + "," + std::to_string(count);
}

}  // namespace

std::string unified_diff(const std::string& name, const std::vector<DiffLine>& edit) {
  constexpr std::size_t context = 3;
  std::string out;
  std::size_t old_line = 0;  // lines of each side before edit[k]
  std::size_t new_line = 0;
  std::size_t k = 0;
  while (k < edit.size()) {
    if (edit[k].op == ' ') {
      ++old_line, ++new_line, ++k;
      continue;
    }
    // A hunk: from `context` kept lines before this change to `context`
    // after the last change that no more than 2 * context kept lines part.
    const std::size_t lead = std::min(context, k);
    std::size_t begin = k - lead;
    std::size_t end = k;
    std::size_t kept_run = 0;
    for (std::size_t e = k; e < edit.size(); ++e) {
      if (edit[e].op != ' ') {
        kept_run = 0;
        end = e + 1;
      } else if (++kept_run > 2 * context) {
        break;
      }
    }
    end = std::min(edit.size(), end + context);
    std::size_t old_count = 0;
    std::size_t new_count = 0;
    for (std::size_t e = begin; e < end; ++e) {
      old_count += edit[e].op != '+' ? 1 : 0;
      new_count += edit[e].op != '-' ? 1 : 0;
    }
    if (out.empty()) out = "--- a/" + name + "\n+++ b/" + name + "\n";
    out += "@@ -" + range(old_line - lead, old_count) + " +" + range(new_line - lead, new_count) +
           " @@\n";
    for (std::size_t e = begin; e < end; ++e) {
      out += edit[e].op;
      out += edit[e].text;
      out += '\n';
    }
    for (std::size_t e = k; e < end; ++e) {
      old_line += edit[e].op != '+' ? 1 : 0;
      new_line += edit[e].op != '-' ? 1 : 0;
    }
    k = end;
  }
  return out;
}

}  // namespace tolvane::viewer
