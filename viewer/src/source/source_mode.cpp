// Source mode over one file: its lines, the blocks among them
// (block_scan.hpp), the blocks its marked items make (marks.hpp), put where
// the old ones were or after their items; then the edit between the two,
// written or printed.
#include "source/source_mode.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "exit_status.hpp"
#include "files/replace_file.hpp"
#include "items/lexed_source.hpp"
#include "joined.hpp"
#include "source/block_scan.hpp"
#include "source/marks.hpp"
#include "source/source_places.hpp"
#include "source/unified_diff.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {
namespace {

// The tokens of a block's text, in token notation: the same for two
// blocks that differ only in layout and comments.
std::string block_tokens(std::string text) {
  std::string unlexed;  // a block that does not lex is none of the derive's
  const auto block = lex_source({}, std::move(text), unlexed);
  return block ? to_string(block->tokens) : std::string();
}

// Room for the result at once, never grown by doubling: the kept lines and
// blocks are at most the text, a block's lines each take up to one more byte
// (`\r\n`), and a last line may get a line break.
std::size_t room_for(std::string_view text, const std::map<std::size_t, Made>& made) {
  std::size_t room = text.size() + 2;
  for (const auto& [line, here] : made)
    for (const auto& [item, block] : here.blocks)
      room += block.size() + static_cast<std::size_t>(std::ranges::count(block, '\n'));
  return room;
}

// The edit of one file: every line outside the blocks kept as read; after
// each, the blocks that were there against those made for there, in the
// line break of the line they follow (the file's, after a last line
// without). --check's edit holds views of the blocks made; --write's frees
// each once written.
class Rewrite {
 public:
  Rewrite(std::string_view name, std::string_view version, std::string_view text,
          const std::vector<std::string_view>& raw, const std::vector<std::string_view>& lines,
          const std::vector<Block>& blocks, std::map<std::size_t, Made>& made, bool diffing)
      : name_(name), version_(version), raw_(raw), lines_(lines), blocks_(blocks), made_(made),
        diffing_(diffing), file_break_(common_line_break(raw)) {
    updated.reserve(room_for(text, made));
  }

  // A line outside the blocks, kept as read.
  void keep(std::size_t i) {
    if (diffing_) edit.push_back({' ', lines_[i]});
    updated += raw_[i];
  }

  // The blocks that stand before `next_line` against those made for after
  // the line `after` (none: the file's start).
  void place(std::optional<std::size_t> after, std::size_t next_line) {
    std::vector<std::size_t> was;
    for (; b_ < blocks_.size() && blocks_[b_].first < next_line; ++b_) was.push_back(b_);
    std::vector<std::string_view> old_lines;
    for (const std::size_t w : was)
      for (std::size_t k = blocks_[w].first; k <= blocks_[w].last; ++k)
        old_lines.push_back(lines_[k]);
    const auto it = after ? made_.find(*after) : made_.end();
    Made* here = it == made_.end() ? nullptr : &it->second;
    std::vector<std::string_view> new_lines;
    std::vector<bool> matched(was.size(), false);
    if (here != nullptr && here->keep) {
      new_lines = old_lines;
      for (const std::size_t w : was)
        for (std::size_t k = blocks_[w].first; k <= blocks_[w].last; ++k) updated += raw_[k];
      matched.assign(was.size(), true);
    }
    if (here != nullptr && !here->blocks.empty())
      write_made(*after, *here, was, matched, new_lines);
    for (std::size_t w = 0; w < was.size(); ++w)
      if (!matched[w])
        note(blocks_[was[w]].first, blocks_[was[w]].start.name,
             "is no longer marked: no marked item goes before it");
    if (diffing_)
      diff_lines(old_lines, new_lines, edit);
    else if (here != nullptr)
      here->blocks = {};
  }

  std::string updated;
  std::vector<DiffLine> edit;
  std::string notes;  // --check's, for each block that is not as made

 private:
  // The blocks made for after line `after`, each written and matched with
  // the first block of its item's name that was there (`was`).
  void write_made(std::size_t after, const Made& here, const std::vector<std::size_t>& was,
                  std::vector<bool>& matched, std::vector<std::string_view>& new_lines) {
    std::string_view brk = line_break_of(raw_[after]);
    if (brk.empty()) {
      // The last line gets one. A last line that ends in `\r` is given
      // the `\n` that makes it a CR LF line, as the next run reads it, so
      // that the blocks take the same line break in both runs.
      const bool cr = raw_[after].ends_with('\r');
      brk = cr ? "\r\n" : file_break_;
      updated += cr ? "\n" : brk;
    }
    for (const auto& [item, block] : here.blocks) {
      std::string written;
      for (const std::string_view line : lines_of(block)) {
        new_lines.push_back(line);
        written += line;
        written += brk;
      }
      updated += written;
      std::size_t w = 0;
      while (w < was.size() && (matched[w] || blocks_[was[w]].start.name != item)) ++w;
      if (w == was.size()) {
        note(after + 1, item, "is missing");
        continue;
      }
      matched[w] = true;
      compare(blocks_[was[w]], item, block, written);
    }
  }

  // What --check says of the block `old` of `item`, made now as `block`
  // and written as `written`, when it is not that.
  void compare(const Block& old, std::string_view item, const std::string& block,
               const std::string& written) {
    std::string old_text;
    std::string old_raw;
    for (std::size_t k = old.first; k <= old.last; ++k) {
      old_text += lines_[k];
      old_text += '\n';
      old_raw += raw_[k];
    }
    if (old_raw == written) return;
    if (old.start.version != version_)
      note(old.first, item, joined({"is stale: written by tolvane-expand ", old.start.version,
                                    ", not ", version_}));
    else if (old_text == block)
      note(old.first, item, "was edited by hand: its line breaks are not those of the line "
                            "before it");
    else if (block_tokens(old_text) == block_tokens(block))
      note(old.first, item, "was edited by hand: the same code, laid out otherwise");
    else
      note(old.first, item, joined({"is not what ", item, " makes now: its doc comments or "
                                    "fields changed, or the block was edited by hand"}));
  }

  void note(std::size_t line, std::string_view item, std::string_view what) {
    notes += joined({name_, ":", std::to_string(line + 1), ": the block for ", item, " ", what,
                     "\n"});
  }

  std::string_view name_;
  std::string_view version_;
  const std::vector<std::string_view>& raw_;
  const std::vector<std::string_view>& lines_;
  const std::vector<Block>& blocks_;
  std::map<std::size_t, Made>& made_;
  bool diffing_;
  std::string_view file_break_;
  std::size_t b_ = 0;  // the first block not yet placed
};

}  // namespace

SourceUpdate update_text(std::string_view name, std::string_view text, std::string_view version,
                         SourceAction action) {
  SourceUpdate result;
  std::string& diagnostics = result.diagnostics;
  const auto finish = [&](ExitStatus status) {
    // (An unchanged text may already be there, moved in rather than copied.)
    if (!result.changed && result.text.empty()) result.text = text;
    result.status = status;
    return std::move(result);  // the last use
  };
  // No text but a byte order mark: no mark, no block.
  if (text.empty() || text == byte_order_mark) return finish(ExitStatus::Ok);
  const std::vector<std::string_view> raw = raw_lines_of(text);  // as read, to write back
  const std::vector<std::string_view> lines = lexed_lines(raw);
  const std::optional<FoundBlocks> found = find_blocks(name, text, lines, diagnostics);
  if (!found) return finish(ExitStatus::Usage);
  std::optional<MadeBlocks> marked = make_blocks(name, lines, *found, version, diagnostics);
  if (!marked) return finish(ExitStatus::Usage);

  const std::vector<bool>& in_block = found->in_block;
  Rewrite rewrite(name, version, text, raw, lines, found->blocks, marked->made,
                  action == SourceAction::Check);
  std::size_t first_kept = 0;
  while (first_kept < lines.size() && in_block[first_kept]) ++first_kept;
  rewrite.place(std::nullopt, first_kept);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (in_block[i]) continue;
    rewrite.keep(i);
    std::size_t next = i + 1;
    while (next < lines.size() && in_block[next]) ++next;
    rewrite.place(i, next);
  }
  const ExitStatus status = marked->refused ? ExitStatus::ItemsLeft : ExitStatus::Ok;
  result.text = std::move(rewrite.updated);
  if (result.text == text) return finish(status);
  result.changed = true;
  if (action == SourceAction::Write) return finish(status);
  result.report = unified_diff(std::string(name), rewrite.edit);
  diagnostics += rewrite.notes;
  return finish(ExitStatus::ItemsLeft);
}

ExitStatus put_update(const Input& input, const FileText& read, const SourceUpdate& update,
                      bool write) {
  std::cout << update.report;
  std::cerr << update.diagnostics;
  if (!write || !update.changed) return update.status;
  const Replaced replaced = replace_file(*input.path, read, update.text);
  if (replaced == Replaced::Failed) return ExitStatus::Usage;
  if (replaced == Replaced::Written) std::cerr << "tolvane-expand: wrote " << input.name() << '\n';
  return update.status;
}

ExitStatus update_source(const Input& input, std::string_view version, SourceAction action,
                         bool& changed) {
  const auto read = read_to_replace(*input.path);
  if (!read) return ExitStatus::Usage;
  const SourceUpdate update = update_text(input.name(), read->text, version, action);
  changed = update.changed;
  return put_update(input, *read, update, action == SourceAction::Write);
}

}  // namespace tolvane::viewer
