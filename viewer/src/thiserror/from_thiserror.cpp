// The move over one file: its thiserror types read (thiserror_types.hpp),
// the derive entries and use lines named per module, then the edits
// applied to the text as read, or printed as a diff.
#include "thiserror/from_thiserror.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "exit_status.hpp"
#include "items/lexed_source.hpp"
#include "source/source_mode.hpp"
#include "source/source_places.hpp"
#include "source/unified_diff.hpp"
#include "thiserror/thiserror_types.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {
namespace {

// The edits that move every type of `modules` that can move. When all of
// a module's types move, its use lines become tolvane's: a derive named by
// one keeps that name, and Display comes in beside it unless another
// crate's use line may bring a derive of that name. Otherwise the use
// lines stay for the types kept, and the moved ones name tolvane by path.
std::vector<Edit> edits_of(std::vector<ThiserrorModule>& modules) {
  std::vector<Edit> edits;
  for (ThiserrorModule& module : modules) {
    const bool all_move = std::ranges::none_of(
        module.types, [](const ThiserrorType& t) { return t.kept.has_value(); });
    const bool bare_display = all_move && !module.display_taken;
    bool display = false;  // a bare Display the use lines must bring
    for (ThiserrorType& type : module.types) {
      if (type.kept) continue;
      const bool bare = type.derive_prefix.empty() && all_move;
      const std::string prefix = bare                         ? ""
                                 : type.derive_prefix.empty() ? "tolvane::"
                                                              : type.derive_prefix;
      const std::string error = bare ? type.derive_name : prefix + "Error";
      const bool with_display = type.display && !type.own_display;
      const std::string display_path = bare && !bare_display ? "tolvane::" : prefix;
      display = display || (with_display && display_path.empty());
      edits.push_back({type.derive_begin, type.derive_end,
                       with_display ? display_path + "Display, " + error : error});
      std::ranges::move(type.edits, std::back_inserter(edits));
    }
    if (!all_move) continue;
    for (const UseLine& use : module.uses) {
      if (use.kept) continue;
      const std::string error = use.name == "Error" ? "Error" : "Error as " + use.name;
      const std::string tree = display ? "tolvane::{Display, " + error + "}" : "tolvane::" + error;
      if (!use.grouped) {
        edits.push_back({use.begin, use.end, tree});
        continue;
      }
      edits.push_back({use.tree_begin, use.tree_begin, "{"});
      edits.push_back({use.begin, use.end, ""});
      edits.push_back({use.tree_end, use.tree_end, ", " + tree + "}"});
    }
  }
  std::ranges::sort(edits, {}, &Edit::begin);
  return edits;
}

// `text` with `edits` applied, their offsets first mapped by `at`, and the
// line breaks of each edit's text written `break_of(edit)`.
template <typename At, typename Break>
std::string applied(std::string_view text, const std::vector<Edit>& edits, At at, Break break_of) {
  std::string out;
  std::size_t kept = 0;
  for (const Edit& e : edits) {
    const std::size_t begin = at(e.begin);
    out += text.substr(kept, begin - kept);
    const std::string_view line_break = break_of(e);
    for (const char c : e.text) {
      if (c == '\n')
        out += line_break;
      else
        out += c;
    }
    kept = at(e.end);
  }
  out += text.substr(kept);
  return out;
}

// The edit of the lexed text line by line, for a unified diff: each run of
// changed lines diffed alone, the lines between kept.
std::string diff_of(const SourceFile& file, const std::vector<Edit>& edits) {
  const std::vector<std::string_view> lines = lines_of(file.text);
  const auto line_of = [&](std::size_t offset) {
    return static_cast<std::size_t>(position_of(file, offset).line) - 1;
  };
  std::vector<DiffLine> edit;
  std::vector<std::string> changed;  // the new lines' texts, which `edit` views
  changed.reserve(edits.size());
  std::size_t next_line = 0;
  for (std::size_t e = 0; e < edits.size();) {
    const std::size_t first = line_of(edits[e].begin);
    std::size_t last =
        line_of(std::max(edits[e].begin, edits[e].end) - (edits[e].end > edits[e].begin));
    std::size_t f = e + 1;
    while (f < edits.size() && line_of(edits[f].begin) <= last + 1) {
      last = std::max(last, line_of(edits[f].end - (edits[f].end > edits[f].begin)));
      ++f;
    }
    for (; next_line < first; ++next_line) edit.push_back({' ', lines[next_line]});
    const std::size_t begin = file.line_starts[first];
    const std::size_t end =
        last + 1 < file.line_starts.size() ? file.line_starts[last + 1] : file.text.size();
    std::vector<Edit> here(edits.begin() + static_cast<std::ptrdiff_t>(e),
                           edits.begin() + static_cast<std::ptrdiff_t>(f));
    changed.push_back(applied(
        std::string_view(file.text).substr(begin, end - begin), here,
        [&](std::size_t o) { return o - begin; },
        [](const Edit&) { return std::string_view("\n"); }));
    diff_lines(std::vector<std::string_view>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                             lines.begin() + static_cast<std::ptrdiff_t>(last + 1)),
               lines_of(changed.back()), edit);
    next_line = last + 1;
    e = f;
  }
  for (; next_line < lines.size(); ++next_line) edit.push_back({' ', lines[next_line]});
  return unified_diff(file.name, edit);
}

// A file's text read, and lexed when it names thiserror: only such a file
// can import thiserror's macros, and it is lexed once for that and the move.
struct ReadFile {
  FileText read;
  std::optional<LexedSource> lexed;
  std::string diagnostics;  // of the lexing, when it failed
  bool lexed_already = false;
};

// What move_text does, with `text` lexed as `source` (nothing: it does not
// lex, and `diagnostics` say why).
SourceUpdate move_lexed(const LexedSource* source, std::string diagnostics,
                        std::string_view text, SourceAction action, bool macro_use) {
  SourceUpdate result;
  result.text = text;  // until the edits are made
  if (source == nullptr) {
    result.diagnostics = std::move(diagnostics);
    result.status = ExitStatus::Usage;
    return result;
  }
  const SourceFile& file = source->file;
  ThiserrorTypes found = read_thiserror_types(file, source->tokens, macro_use);
  std::vector<ThiserrorModule>& modules = found.modules;
  // The line stays while a type may still derive thiserror's Error, in
  // this file or another of the crate.
  for (const ExternCrate& line : found.extern_crates)
    result.diagnostics +=
        file.name + ':' + std::to_string(position_of(file, line.offset).line) + ": note: " +
        (line.macro_use ? "the types moved name tolvane's derives by path; this line"
                        : "this line (an edition 2015 crate needs `extern crate tolvane;`)") +
        " and the thiserror dependency can go when no type derives thiserror's Error\n";
  for (const CrateUse& use : found.crate_uses)
    result.diagnostics += file.name + ':' + std::to_string(position_of(file, use.offset).line) +
                          ": note: `" + use.name +
                          "` on this line names thiserror's crate; it and the thiserror "
                          "dependency can go when no type derives thiserror's Error\n";
  for (const ThiserrorModule& module : modules)
    for (const ThiserrorType& type : module.types)
      if (type.kept) {
        result.diagnostics += file.name + ':' +
                              std::to_string(position_of(file, type.kept_at).line) +
                              ": kept on thiserror: " + type.path + ": " + *type.kept + '\n';
        result.status = ExitStatus::ItemsLeft;
      }
  const std::vector<Edit> edits = edits_of(modules);
  if (edits.empty()) return result;
  if (action == SourceAction::Check) result.report = diff_of(file, edits);
  // Offsets in the text as read: past a byte order mark and the CR of each
  // CR LF that the lexed text dropped; an edit on a CR LF line writes its
  // line breaks so.
  const std::size_t bom = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
  std::vector<std::size_t> crlf;  // lexed offsets of the LFs that had a CR
  for (std::size_t i = bom, dropped = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') crlf.push_back(i - bom - dropped++);
  const auto at = [&](std::size_t offset) {
    return bom + offset +
           static_cast<std::size_t>(std::ranges::lower_bound(crlf, offset) - crlf.begin());
  };
  const auto break_of = [&](const Edit& e) {
    const std::size_t line_end = file.text.find('\n', e.begin);
    return std::ranges::binary_search(crlf, line_end) ? std::string_view("\r\n")
                                                      : std::string_view("\n");
  };
  result.text = applied(text, edits, at, break_of);
  result.changed = true;
  return result;
}

}  // namespace

SourceUpdate move_text(std::string_view name, std::string_view text, SourceAction action,
                       bool macro_use) {
  std::string diagnostics;
  const auto source = lex_source(std::string(name), std::string(text), diagnostics);
  return move_lexed(source ? &*source : nullptr, std::move(diagnostics), text, action, macro_use);
}

ExitStatus move_from_thiserror(const std::vector<Input>& files, SourceAction action) {
  std::vector<std::optional<ReadFile>> read;
  ExitStatus status = ExitStatus::Ok;
  // The folders of the crate roots that import thiserror's macros: the
  // files under one are of its crate.
  std::vector<std::string> macro_use;
  for (const Input& input : files) {
    auto text = read_to_replace(*input.path);
    if (!text) {
      status = ExitStatus::Usage;
      read.emplace_back();
      continue;
    }
    ReadFile& file = read.emplace_back(ReadFile{std::move(*text), std::nullopt, {}, false}).value();
    if (file.read.text.find("thiserror") == std::string::npos) continue;  // no need to lex yet
    file.lexed = lex_source(input.name(), file.read.text, file.diagnostics);
    file.lexed_already = true;
    if (file.lexed && declares_macro_use(file.lexed->tokens)) {
      const std::size_t slash = input.path->find_last_of("/\\");
      macro_use.push_back(slash == std::string::npos ? "" : input.path->substr(0, slash + 1));
    }
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (!read[f]) continue;
    ReadFile& file = *read[f];
    const bool in_scope = std::ranges::any_of(
        macro_use, [&](const std::string& folder) { return files[f].path->starts_with(folder); });
    if (!file.lexed_already) file.lexed = lex_source(files[f].name(), file.read.text, file.diagnostics);
    const SourceUpdate moved = move_lexed(file.lexed ? &*file.lexed : nullptr,
                                          std::move(file.diagnostics), file.read.text, action,
                                          in_scope);
    file.lexed.reset();  // the tokens of one file at a time from here
    add_status(status, put_update(files[f], file.read, moved, action == SourceAction::Write));
  }
  return status;
}

}  // namespace tolvane::viewer
