// Places in a source file for source mode, decided from the lexer's tokens
// and line table: the line a block follows, the lines as read with their
// own line breaks, and the macro call a mark stands in or before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// What make_source_file drops from the start of a text that has it.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

/// The 0-based line of a byte offset of `file.text`: a search of its line
/// table, so that finding many places on one long line stays linear.
[[nodiscard]] std::size_t line_at(const SourceFile& file, std::size_t offset);

/// The lines of `text` as read, each with its line break (`\n`, `\r\n`)
/// when it has one: as many as lines_of gives for the text that
/// make_source_file makes of it, the first with the byte order mark.
///   raw_lines_of("a\r\nb") == {"a\r\n", "b"}
[[nodiscard]] std::vector<std::string_view> raw_lines_of(std::string_view text);

/// The line break that ends `raw_line` (`\n` or `\r\n`), or empty.
[[nodiscard]] std::string_view line_break_of(std::string_view raw_line);

/// The line break every line of `raw_lines` that has one ends with; `\n`
/// when they differ or none has one.
[[nodiscard]] std::string_view common_line_break(const std::vector<std::string_view>& raw_lines);

/// The first tree of `s` (lexed from `file`) that ends after `offset`, by a
/// search: the trees of a stream are in source order.
[[nodiscard]] TokenStream::const_iterator first_ending_after(const SourceFile& file,
                                                             const TokenStream& s,
                                                             std::size_t offset);

/// Where a block goes after an item whose last token ends at `end`: after
/// the line break that ends the item's last line, past the blanks and
/// comments that follow the item there (a block comment may run on over
/// lines); that line, 0-based. Or, when a token of `tokens` (lexed from
/// `file`) comes first (more code, a doc comment of the next item, a brace
/// that closes the module), where that token starts, in `code`.
struct BlockPlace {
  std::optional<std::size_t> after_line;
  std::size_t code = 0;
};
[[nodiscard]] BlockPlace block_place(const SourceFile& file, const TokenStream& tokens,
                                     std::size_t end);

/// The macro call that the text at `offset` stands in, at any depth, or
/// that is the first item after it: its name (`cfg_if`), empty when none.
struct MacroCall {
  std::string name;
  bool around = false;  // the offset is in its body
};
[[nodiscard]] MacroCall macro_around(const SourceFile& file, const TokenStream& tokens,
                                     std::size_t offset);

}  // namespace tolvane::viewer
