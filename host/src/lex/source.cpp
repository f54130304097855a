// Source files: text preparation, the line table and span positions.
#include <algorithm>

#include "tolvane/host/lex.hpp"

namespace tolvane::host {

// Drops a leading byte order mark and turns `\r\n` into `\n`; a lone `\r` is kept. Offsets into
// the result can therefore differ from those in the input. line_starts begins with 0 and ascends,
// with one entry after each `\n`.
SourceFile make_source_file(std::string name, std::string text) {
  SourceFile file;
  file.name = std::move(name);
  std::string_view in = text;
  if (in.starts_with("\xEF\xBB\xBF")) in.remove_prefix(3);
  file.text.reserve(in.size());
  file.line_starts.push_back(0);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    file.text += in[i];
    if (in[i] == '\n') file.line_starts.push_back(file.text.size());
  }
  return file;
}

Position position_of(const SourceFile& file, std::size_t offset) {
  offset = std::min(offset, file.text.size());
  const auto after = std::upper_bound(file.line_starts.begin(), file.line_starts.end(), offset);
  const std::size_t line = static_cast<std::size_t>(after - file.line_starts.begin());
  const std::size_t start = line == 0 ? 0 : file.line_starts[line - 1];
  // Columns count characters: every byte but UTF-8 continuation bytes.
  std::size_t column = 1;
  for (std::size_t i = start; i < offset; ++i)
    if ((static_cast<unsigned char>(file.text[i]) & 0xC0) != 0x80) ++column;
  return Position{static_cast<std::uint32_t>(std::max<std::size_t>(line, 1)),
                  static_cast<std::uint32_t>(column)};
}

std::optional<ByteRange> range_of(const SourceFile& file, Span span) {
  // Must come before the subtraction, which is unsigned and would wrap for a smaller id.
  if (span.id < first_input_span_id) return std::nullopt;
  const std::size_t index = span.id - first_input_span_id;
  if (index >= file.spans.size()) return std::nullopt;
  return file.spans[index];
}

}  // namespace tolvane::host
