// A marked item refused for the first thing a block cannot hold, else
// derived: Display, then Error when the mark asks for it.
#include "source/marked_item.hpp"

#include <algorithm>

#include "diagnostic.hpp"
#include "joined.hpp"
#include "print/derive_item.hpp"
#include "source/block_scan.hpp"
#include "source/field_marks.hpp"
#include "source/source_code.hpp"

namespace tolvane::viewer {
namespace {

constexpr std::string_view error_option = mark_options[0];

// The name of the first attribute of the item as written, at any depth,
// that `wanted` takes; empty when there is none. Its own level first, then
// each group's streams from the last group (each_stream's order).
template <typename Wanted>
std::string attribute_named(const SourceItem& item, Wanted wanted) {
  std::string found;
  const auto look = [&](const TokenStream& s, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; found.empty() && i + 1 < end; ++i) {
      if (!is_attribute(s, i, false)) continue;
      const Ident* name = ident_at(group_at(s, i + 1)->stream, 0);
      if (name != nullptr && wanted(name->text)) found = name->text;
    }
  };
  if (item.level == nullptr) return found;
  look(*item.level, item.start, item.end);
  for (std::size_t k = item.end; k-- > item.start;)
    if (const Group* g = group_at(*item.level, k))
      each_stream(g->stream, [&](const TokenStream& s) { look(s, 0, s.size()); });
  return found;
}

// A cfg would leave the block one configuration's code; the helper
// attributes are the derive's, which a build without it does not know.
bool is_cfg(std::string_view name) { return name == "cfg" || name == "cfg_attr"; }
bool is_helper(std::string_view name) {
  return name == "tolvane" || name == "error" || name == "source" || name == "from" ||
         name == "backtrace" || std::ranges::find(mark_options, name) != std::end(mark_options);
}

// The derive's advice after a paragraph break names what works with the
// derive alone; in source mode, the mark's option does that work.
constexpr std::string_view derive_paragraph_advice =
    "Please consider using block doc comments (/** */) or adding the "
    "#[ignore_extra_doc_attributes] attribute to your type next to the derive";

std::string in_source_mode(std::string failure) {
  const std::size_t at = failure.find(derive_paragraph_advice);
  if (at == std::string::npos) return failure;
  return failure.replace(at, derive_paragraph_advice.size(),
                         joined({"In source mode, `", source_mark,
                                 ", ignore_extra_doc_attributes` takes the first paragraph as "
                                 "the message; or make the other paragraphs `//` comments"}));
}

}  // namespace

MarkOptions read_mark_options(std::string_view rest) {
  MarkOptions options;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',', 1);
    const std::string_view option = trimmed(rest.substr(1, comma - 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma);
    if (std::ranges::find(mark_options, option) == std::end(mark_options)) {
      options.unknown = option;
      options.bad = true;
      return options;
    }
    options.names.push_back(option);
    options.error = options.error || option == error_option;
  }
  return options;
}

namespace {

// Why a block cannot be made for `item` with `options`, as it stands
// before any derive runs; empty when nothing stands in the way.
std::string refusal_of(const SourceItem& item, const MarkOptions& options) {
  if (item.error) return not_derived(item);
  const bool derives_error = std::ranges::find(item.derives, Derive::Error) != item.derives.end();
  if (std::ranges::find(item.derives, Derive::Display) != item.derives.end() ||
      (options.error && derives_error)) {
    const std::string_view what = derives_error && options.error ? "Error" : "Display";
    return joined({path_of(item), " derives ", what, " and is marked `", source_mark,
                   what == "Error" ? ", Error" : "", "`: keep one of the two"});
  }
  if (const std::string cfg = attribute_named(item, is_cfg); !cfg.empty())
    return path_of(item) + " holds #[" + cfg + "], whose code a block cannot follow: derive "
           "Display instead";
  const std::string helper = attribute_named(item, is_helper);
  if (helper == "tolvane")
    return path_of(item) + " holds #[" + helper + "], which only the derive reads: give "
           "the messages as doc comments, or derive Display instead";
  if (helper == "source" || helper == "from")
    return joined({path_of(item), " holds #[", helper, "], which only the derive reads: put `",
                   field_mark_start, helper, "` on a line above the field instead"});
  if (helper == "error")
    return joined({path_of(item), " holds #[error], which only the derive reads: mark a "
                   "transparent struct `", source_mark, ", transparent`, a variant with `",
                   field_mark_start, "transparent` on a line above it"});
  if (helper == "backtrace")
    return path_of(item) + " holds #[backtrace], which only the derive reads, to refuse it: "
           "tolvane's Error builds no backtrace";
  if (!helper.empty())
    return joined({path_of(item), " holds #[", helper, "], which only the derive reads: put it "
                   "on the mark instead, `", source_mark, ", ", helper, "`"});
  return {};
}

// The item's tokens with the options before them as the helper attributes
// the derive reads.
TokenStream derive_input(const SourceItem& item, const MarkOptions& options) {
  TokenStream input;
  for (const std::string_view option : options.names) {
    if (option == error_option) continue;
    const TokenStream attribute = helper_attribute(option, Span::call_site());
    input.insert(input.end(), attribute.begin(), attribute.end());
  }
  input.insert(input.end(), item.tokens.begin(), item.tokens.end());
  return input;
}

// What `derive` writes for `item` (its tokens `input`), or nothing after
// appending to `diagnostics` its failure, its compile errors and those the
// compiler would find in its write! calls, at the doc comments the
// messages come from.
std::optional<Outcome> derived(const SourceFile& file, const SourceItem& item,
                               const TokenStream& input, Derive derive, const OuterNames& outer,
                               std::string& diagnostics) {
  DeriveRun run = derive_item(file, item, input, derive);
  if (run.failure) {
    diagnostics += in_source_mode(*run.failure);
    diagnostics += '\n';
    return std::nullopt;
  }
  std::vector<Diagnostic> errors =
      run.errors.empty() ? check_formats(run.outcome.tokens, outer) : std::move(run.errors);
  for (Diagnostic& e : errors) {
    e.start = run.outcome.located(e.start);
    e.end = run.outcome.located(e.end);
    e.message += " (" + path_at(item, e.start) + ")";
    diagnostics += format_error(file, e);
    diagnostics += '\n';
  }
  if (!errors.empty()) return std::nullopt;
  return std::move(run.outcome);
}

}  // namespace

std::optional<std::string> make_block(const SourceFile& file, const SourceItem& item,
                                      const MarkOptions& options, const OuterNames& outer,
                                      std::string_view indent, std::string_view version,
                                      std::string& diagnostics) {
  const auto report = [&](const std::string& message) {
    diagnostics += format_error(file, Diagnostic{message, item.name_span, item.name_span});
    diagnostics += '\n';
  };
  if (const std::string refusal = refusal_of(item, options); !refusal.empty()) {
    report(refusal);
    return std::nullopt;
  }
  const TokenStream input = derive_input(item, options);
  std::string code;
  for (const Derive derive : {Derive::Display, Derive::Error}) {
    if (derive == Derive::Error && !options.error) continue;
    const auto outcome = derived(file, item, input, derive, outer, diagnostics);
    if (!outcome) return std::nullopt;
    const std::string impl = source_code(outcome->tokens, indent);
    if (impl.empty()) {
      report(path_of(item) + " has no message, so no Display to write: give it a doc comment, "
             "or take away the mark");
      return std::nullopt;
    }
    code += impl;
  }
  std::string block = joined({indent, block_start_line(version, options.error, item.name), "\n"});
  block += code;
  block += joined({indent, block_end, "\n"});
  return block;
}

}  // namespace tolvane::viewer
