// The line table searched, the gap after an item read for its first free
// line break, and a descent through the groups around an offset.
#include "source/source_places.hpp"

#include <algorithm>

#include "items/items.hpp"

namespace tolvane::viewer {

std::size_t line_at(const SourceFile& file, std::size_t offset) {
  const auto after = std::upper_bound(file.line_starts.begin(), file.line_starts.end(), offset);
  return static_cast<std::size_t>(after - file.line_starts.begin()) - 1;
}

std::vector<std::string_view> raw_lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string_view line_break_of(std::string_view raw_line) {
  if (raw_line.ends_with("\r\n")) return "\r\n";
  if (raw_line.ends_with('\n')) return "\n";
  return {};
}

TokenStream::const_iterator first_ending_after(const SourceFile& file, const TokenStream& s,
                                               std::size_t offset) {
  return std::partition_point(s.begin(), s.end(), [&](const TokenTree& t) {
    const auto range = range_of(file, span_of(t));
    return range && range->end <= offset;
  });
}

std::string_view common_line_break(const std::vector<std::string_view>& raw_lines) {
  std::string_view common;
  for (const std::string_view line : raw_lines) {
    const std::string_view brk = line_break_of(line);
    if (brk.empty()) continue;
    if (!common.empty() && brk != common) return "\n";
    common = brk;
  }
  return common.empty() ? "\n" : common;
}

namespace {

// Where the first token at or after `offset` starts (a closing delimiter
// counts), or the end of the text: down the groups that hold the offset.
std::size_t next_token(const SourceFile& file, const TokenStream& tokens, std::size_t offset) {
  const TokenStream* s = &tokens;
  std::size_t close = file.text.size();  // of the group around
  for (;;) {
    const auto it = first_ending_after(file, *s, offset);
    if (it == s->end()) return close;
    const auto range = range_of(file, span_of(*it));
    const Group* group = std::get_if<Group>(&*it);
    if (!range || range->begin >= offset || group == nullptr) return range ? range->begin : close;
    close = range->end - 1;
    s = &group->stream;
  }
}

}  // namespace

BlockPlace block_place(const SourceFile& file, const TokenStream& tokens, std::size_t end) {
  const std::string_view text = file.text;
  const std::size_t code = next_token(file, tokens, end);
  // Up to `code` the lexer found only blanks and comments that are no doc
  // comments: a line break is free unless a block comment holds it.
  std::size_t i = end;
  while (i < code) {
    if (text[i] == '\n') return {line_at(file, i), 0};
    if (text.substr(i, 2) == "//") {
      i = std::min(text.find('\n', i), code);
    } else if (text.substr(i, 2) == "/*") {
      std::size_t depth = 0;
      do {
        if (text.substr(i, 2) == "/*") {
          ++depth;
          i += 2;
        } else if (text.substr(i, 2) == "*/") {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < code);
    } else {
      ++i;
    }
  }
  if (code == text.size()) return {line_at(file, text.size() - 1), 0};  // the last line
  return {std::nullopt, code};
}

namespace {

// The name before the `!` of a macro call whose `!` is at ts[bang].
std::string macro_name(const TokenStream& ts, std::size_t bang) {
  const Ident* name = bang > 0 ? ident_at(ts, bang - 1) : nullptr;
  return name != nullptr ? name->text : std::string();
}

}  // namespace

MacroCall macro_around(const SourceFile& file, const TokenStream& tokens, std::size_t offset) {
  const TokenStream* s = &tokens;
  for (;;) {
    const auto it = first_ending_after(file, *s, offset);
    if (it == s->end()) return {};
    const auto i = static_cast<std::size_t>(it - s->begin());
    const auto range = range_of(file, span_of(*it));
    const Group* group = std::get_if<Group>(&*it);
    if (group == nullptr || !range || range->begin >= offset) {
      const std::size_t head = after_attributes(*s, i);
      const std::size_t end = after_macro(*s, head);
      if (end == 0) return {};
      return {macro_name(*s, find_punct(*s, head, end, '!')), false};
    }
    // Inside a group: a macro's body after `name !` or `macro_rules ! name`.
    if (i > 0 && is_punct(*s, i - 1, '!')) return {macro_name(*s, i - 1), true};
    if (i > 1 && is_punct(*s, i - 2, '!') && is_ident(*s, i - 1))
      return {macro_name(*s, i - 2), true};
    s = &group->stream;
  }
}

}  // namespace tolvane::viewer
