// One pass over the lines: each mark line matched to the item after it,
// by the items' first lines, with the file lexed once with its blocks
// blanked.
#include "source/marks.hpp"

#include <algorithm>
#include <optional>

#include "diagnostic.hpp"
#include "items/attribute_cfg.hpp"
#include "items/items.hpp"
#include "items/lexed_source.hpp"
#include "joined.hpp"
#include "source/field_marks.hpp"
#include "source/format_check.hpp"
#include "source/marked_item.hpp"
#include "source/source_places.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {
namespace {

// What a mark at `offset` (of `file`) that marks no struct or enum stands
// in: the attributes of an item (that item's path), a macro call (its name),
// or neither; `items` by the offsets where they start.
struct MarkPlace {
  enum Kind : std::uint8_t { Elsewhere, Attributes, InMacro, BeforeMacro } kind = Elsewhere;
  std::string name;
};

MarkPlace mark_place(const SourceFile& file, const TokenStream& tokens,
                     const std::map<std::size_t, const SourceItem*>& items, std::size_t offset) {
  const auto after = items.upper_bound(offset);
  if (after != items.begin()) {
    const SourceItem& item = *std::prev(after)->second;
    const std::size_t head = after_attributes(*item.level, item.start);
    const auto keyword = head < item.end ? range_of(file, span_of((*item.level)[head]))
                                         : std::nullopt;
    if (keyword && offset < keyword->begin) return {MarkPlace::Attributes, path_of(item)};
  }
  MacroCall call = macro_around(file, tokens, offset);
  if (call.name.empty()) return {};
  return {call.around ? MarkPlace::InMacro : MarkPlace::BeforeMacro, std::move(call.name)};
}

// The text with the blocks' lines blank, so that no generated item is taken
// for the user's, as make_source_file takes it: the lexed text it makes holds
// every other line as `lines` has it, on the same line, so that the lines and the lexer's offsets agree. make_source_file
// reads CR LF as LF and drops a first byte order mark, so a line that ends
// in a CR of its own is followed by CR LF, and a first line that starts
// with a byte order mark (the file's second) gets one before it.
std::string without_blocks(const std::vector<std::string_view>& lines,
                           const std::vector<bool>& in_block) {
  std::string blanked;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (in_block[i]) {
      blanked += '\n';
      continue;
    }
    if (i == 0 && lines[i].starts_with(byte_order_mark)) blanked += byte_order_mark;
    blanked += lines[i];
    blanked += lines[i].ends_with('\r') ? "\r\n" : "\n";
  }
  return blanked;
}

// The marks of one lexed file matched to its items, into `result`.
class Matcher {
 public:
  Matcher(LexedSource& source, const std::vector<std::string_view>& lines,
          const FoundBlocks& present, std::string_view version, std::string& diagnostics)
      : file_(source.file), tokens_(source.tokens), lines_(lines), roles_(present.roles),
        in_block_(present.in_block),
        version_(version), diagnostics_(diagnostics), outer_(outer_names(source.tokens)) {
    // The host's options only give find_items predicates to judge (a
    // malformed one is still an error); which hold changes no block.
    items_ = find_items(tokens_, Selection::All, cfg_, CfgUse::JudgeOnly);
    for (const SourceItem& item : items_) {
      if (source_of(item).empty()) continue;
      const auto range = range_of(file_, span_of(source_of(item).front()));
      if (!range) continue;
      starting_.emplace(line_at(file_, range->begin), &item);
      at_offset_.emplace(range->begin, &item);
    }
    for (std::size_t m = 0; m < lines_.size(); ++m)
      if (roles_[m] == LineRole::Mark) marks_at_.push_back(mark_offset(m));
  }

  // The mark on line m matched and its block made; the line to go on after.
  std::size_t match(std::size_t m) {
    const std::size_t mark_at = mark_offset(m);
    const MarkOptions options = read_mark_options(trimmed(lines_[m]).substr(source_mark.size()));
    if (options.bad) {
      refuse_at(mark_at, joined({"`", source_mark, "` takes the options ", mark_options[0], ", ",
                                 mark_options[1], ", ", mark_options[2], " and ",
                                 mark_options[3], ", not `", options.unknown, "`"}));
      return m;
    }
    bool twice = false;
    const std::size_t j = item_line(m, twice);
    const auto found = starting_.find(j);
    const SourceItem* item = found == starting_.end() ? nullptr : found->second;
    if (twice) {
      refuse_at(mark_at, joined({"`", source_mark, "` stands twice over one item: keep one"}));
      if (item != nullptr) keep_blocks_of(*item, place_of(*item));
      return j - 1;
    }
    if (item == nullptr || (item->keyword != "struct" && item->keyword != "enum")) {
      refuse_unmarkable(item, mark_at);
      return m;
    }
    if (const auto past = mark_run_past(*item)) {
      const auto name = range_of(file_, item->name_span);
      refuse_at(name ? name->begin : mark_at,
                joined({path_of(*item), " runs on past the mark on line ",
                        std::to_string(line_at(file_, *past) + 1), " into the item after it: "
                        "end it before that line (a tuple or unit struct ends in `;`)"}));
      keep_blocks_of(*item, place_of(*item));
      return m;
    }
    SourceItem marked = *item;
    configure_tokens(marked, cfg_);
    if (!put_field_marks_of(*item, j, options, marked)) {
      keep_blocks_of(*item, place_of(*item));
      return m;
    }
    make(*item, marked, options, lines_[j]);
    return m;
  }

  MadeBlocks result;

 private:
  void refuse_at(std::size_t offset, std::string_view message) {
    diagnostics_ += error_at(file_, offset, message);
    diagnostics_ += '\n';
    result.refused = true;
  }

  // Where the mark on line m begins.
  [[nodiscard]] std::size_t mark_offset(std::size_t m) const {
    return file_.line_starts[m] + lines_[m].find_first_not_of(" \t");
  }

  // The first mark that `item`'s tokens run past, past its keyword: one at
  // the item's own level, where only what follows the item can stand, or
  // one before a struct, enum or union in a group of it. Its block would
  // hold another item's tokens, and that item's mark marks nothing then.
  [[nodiscard]] std::optional<std::size_t> mark_run_past(const SourceItem& item) const {
    const TokenStream& level = *item.level;
    const auto keyword = range_of(file_, span_of(level[after_attributes(level, item.start)]));
    const auto end = range_of(file_, span_of(level[item.end - 1]));
    if (!keyword || !end) return std::nullopt;
    for (auto at = std::ranges::upper_bound(marks_at_, keyword->begin);
         at != marks_at_.end() && *at < end->end; ++at) {
      // Down the groups that hold the mark, to the first tree after it.
      const TokenStream* s = &level;
      std::size_t i = 0;
      for (;;) {
        i = static_cast<std::size_t>(first_ending_after(file_, *s, *at) - s->begin());
        const Group* g = group_at(*s, i);
        const auto range = g != nullptr ? range_of(file_, g->span) : std::nullopt;
        if (!range || range->begin > *at) break;
        s = &g->stream;
      }
      const std::size_t next = after_attributes(*s, i);
      if (s == &level || is_ident(*s, next, "struct") || is_ident(*s, next, "enum") ||
          is_ident(*s, next, "union"))
        return *at;
    }
    return std::nullopt;
  }

  // Where an item's block goes; for one refused, where its old blocks stay.
  [[nodiscard]] BlockPlace place_of(const SourceItem& item) const {
    const auto end = range_of(file_, span_of(source_of(item).back()));
    return block_place(file_, tokens_, end ? end->end : 0);
  }

  void keep_blocks_of(const SourceItem& item, const BlockPlace& place) {
    const auto end = range_of(file_, span_of(source_of(item).back()));
    result.made[place.after_line.value_or(line_at(file_, end ? end->end - 1 : 0))].keep = true;
  }

  // The line of the item that the mark on line m marks, past blank lines and
  // comments; past more marks too, which make the item refused (`twice`):
  // two marks over one item would write two impls of Display.
  [[nodiscard]] std::size_t item_line(std::size_t m, bool& twice) const {
    std::size_t j = m;
    do {
      twice = twice || j > m;
      ++j;
      while (j < lines_.size() && !starting_.contains(j) &&
             (trimmed(lines_[j]).empty() || roles_[j] == LineRole::Comment))
        ++j;
    } while (j < lines_.size() && roles_[j] == LineRole::Mark);
    return j;
  }

  // A mark at `mark_at` over `item`, no struct or enum (or none), refused.
  void refuse_unmarkable(const SourceItem* item, std::size_t mark_at) {
    const MarkPlace at = item == nullptr ? mark_place(file_, tokens_, at_offset_, mark_at)
                                         : MarkPlace{};
    if (at.kind == MarkPlace::Attributes)
      refuse_at(mark_at, joined({"`", source_mark, "` stands among the doc comments and "
                                 "attributes of ", at.name, ": put it above them"}));
    else if (at.kind == MarkPlace::InMacro || at.kind == MarkPlace::BeforeMacro)
      refuse_at(mark_at, joined({"`", source_mark, "` stands ",
                                 at.kind == MarkPlace::InMacro ? "in" : "before",
                                 " a call of `", at.name, "!`, whose items the macro makes: "
                                 "they cannot be marked (derive Display on them)"}));
    else
      refuse_at(mark_at, joined({"`", source_mark,
                                 "` marks no struct or enum: the next item after it is not one"}));
  }

  // The field marks on the lines of `item`, from its line j, put into
  // `marked` as the attributes they stand for; false after refusing one.
  bool put_field_marks_of(const SourceItem& item, std::size_t j, const MarkOptions& options,
                          SourceItem& marked) {
    std::vector<ByteRange> field_marks;
    const auto item_end = range_of(file_, span_of(source_of(item).back()));
    for (std::size_t k = j; item_end && k < lines_.size() && file_.line_starts[k] < item_end->end;
         ++k) {
      // A block's line is blank in the lexed text: an item that runs on over
      // a block holds none of its lines.
      const std::string_view comment = trimmed(lines_[k]);
      if (in_block_[k] || roles_[k] != LineRole::Comment || !comment.starts_with(field_mark_start))
        continue;
      const std::size_t at = file_.line_starts[k] + lines_[k].find_first_not_of(" \t");
      field_marks.push_back({at, at + comment.size()});
    }
    // `from` and `source` are the Error derive's alone: without it, they would do nothing.
    const auto text_of = [&](ByteRange r) {
      return std::string_view(file_.text).substr(r.begin, r.end - r.begin);
    };
    const auto unasked = std::ranges::find_if(field_marks, [&](ByteRange r) {
      return !options.error && (text_of(r) == joined({field_mark_start, "from"}) ||
                                text_of(r) == joined({field_mark_start, "source"}));
    });
    if (unasked != field_marks.end()) {
      refuse_at(unasked->begin, joined({"`", text_of(*unasked), "` is for the Error derive: "
                                        "mark the item `", source_mark, ", Error`"}));
      return false;
    }
    if (const auto wrong = put_field_marks(file_, field_marks, marked.tokens)) {
      refuse_at(wrong->offset, wrong->message);
      return false;
    }
    return true;
  }

  // The block of `item`, as `marked` (its first line `first`), made and
  // placed after the line it ends on; or refused, its old blocks kept.
  void make(const SourceItem& item, const SourceItem& marked, const MarkOptions& options,
            std::string_view first) {
    const std::string_view indent = first.substr(0, first.find_first_not_of(" \t"));
    const auto names = outer_.find(item.module);
    const auto block = make_block(file_, marked, options,
                                  names == outer_.end() ? no_names_ : names->second, indent,
                                  version_, diagnostics_);
    const BlockPlace place = place_of(item);
    if (block && !place.after_line) {
      const std::string_view next = std::string_view(file_.text).substr(place.code, 1);
      const std::string_view what = next == "/"                        ? "a doc comment"
                                    : std::string_view("})]").find(next) != std::string_view::npos
                                        ? "the brace that closes what holds it"
                                        : "more code";
      refuse_at(place.code, joined({path_of(item), "'s block goes on a line of its own after "
                                    "it, but ", what, " follows it on its line: break the line "
                                    "before this"}));
    }
    if (!block || !place.after_line) {
      result.refused = true;
      keep_blocks_of(item, place);
      return;
    }
    result.made[*place.after_line].blocks.emplace_back(item.name, *block);
  }

  SourceFile& file_;
  const TokenStream& tokens_;
  const std::vector<std::string_view>& lines_;
  const std::vector<LineRole>& roles_;
  const std::vector<bool>& in_block_;  // lines that the lexed text has blank
  std::string_view version_;
  std::string& diagnostics_;
  const std::map<std::string, OuterNames> outer_;
  const OuterNames no_names_;
  const CfgSet cfg_ = host_cfg();
  std::vector<SourceItem> items_;
  // The items by their first line, and by the offset they start at.
  std::map<std::size_t, const SourceItem*> starting_;
  std::map<std::size_t, const SourceItem*> at_offset_;
  std::vector<std::size_t> marks_at_;  // where each mark begins, in order
};

}  // namespace

std::optional<MadeBlocks> make_blocks(std::string_view name,
                                      const std::vector<std::string_view>& lines,
                                      const FoundBlocks& present, std::string_view version,
                                      std::string& diagnostics) {
  auto source = lex_source(std::string(name), without_blocks(lines, present.in_block),
                           diagnostics);
  if (!source) return std::nullopt;
  Matcher matcher(*source, lines, present, version, diagnostics);
  for (std::size_t m = 0; m < lines.size(); ++m)
    if (present.roles[m] == LineRole::Mark) m = matcher.match(m);  // none is in a block
  return std::move(matcher.result);
}

}  // namespace tolvane::viewer
