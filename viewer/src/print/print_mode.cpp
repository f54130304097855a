// Each file read, lexed and split into items; each item derived, in its
// derive list's order, and printed, or its errors reported.
#include "print/print_mode.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.hpp"
#include "items/lexed_source.hpp"
#include "print/derive_item.hpp"
#include "print/pretty.hpp"

namespace tolvane::viewer {
namespace {

// Standard output: in Rust, a blank line between items; with file headings,
// a file's heading before its first item, so a file that prints nothing
// shows nothing.
class Page {
 public:
  explicit Page(bool file_headings) : file_headings_(file_headings) {}

  void start_file(const std::string& name) {
    if (file_headings_) due_heading_ = name;
  }

  // One item in token notation, on a line of its own.
  void print_tokens(const TokenStream& tokens) {
    start_item();
    std::cout << to_string(tokens) << '\n';
  }

  // One item as Rust, after a comment line naming it: what each derive
  // wrote, in turn.
  void print_rust(const SourceItem& item, const std::vector<TokenStream>& impls) {
    if (!empty_) std::cout << '\n';
    start_item();
    std::cout << "// " << path_of(item) << '\n';
    for (std::size_t i = 0; i < impls.size(); ++i)
      std::cout << (i > 0 ? "\n" : "") << pretty_print(impls[i]);
  }

 private:
  void start_item() {
    if (due_heading_) std::cout << "// ==> " << *due_heading_ << " <==\n";
    due_heading_.reset();
    empty_ = false;
  }

  bool file_headings_;
  bool empty_ = true;
  std::optional<std::string> due_heading_;
};

// Expands one item and prints it; false when it ended in an error or failure.
bool expand(const SourceFile& file, const SourceItem& item, Format format, Page& page) {
  if (item.error) {
    std::cerr << format_error(file, Diagnostic{not_derived(item), item.error->start,
                                               item.error->end})
              << '\n';
    return false;
  }
  if (format == Format::InputTokens) {
    page.print_tokens(item.tokens);
    return true;
  }
  // --all runs Display on an item that derives nothing of ours.
  const std::vector<Derive> derives =
      item.derives.empty() ? std::vector<Derive>{Derive::Display} : item.derives;
  std::vector<std::string> reported;
  std::vector<TokenStream> impls;
  for (const Derive derive : derives) {
    // Both derives read a transparent item's message and field: a fault
    // there that an earlier derive reported is not reported again.
    const std::size_t earlier = reported.size();
    const auto report = [&reported, earlier](const std::string& line) {
      const auto end = reported.begin() + static_cast<std::ptrdiff_t>(earlier);
      if (std::find(reported.begin(), end, line) == end) std::cerr << line << '\n';
      reported.push_back(line);
    };
    DeriveRun run = derive_item(file, item, item.tokens, derive);
    if (run.failure) {
      report(*run.failure);
    } else if (format == Format::Tokens) {
      page.print_tokens(run.outcome.tokens);
    } else if (!run.errors.empty()) {
      for (const Diagnostic& e : run.errors) report(format_error(file, e));
    } else {
      impls.push_back(std::move(run.outcome.tokens));
    }
  }
  if (!impls.empty()) page.print_rust(item, impls);
  return reported.empty();
}

// Expands the selected items of one file; its exit status.
ExitStatus print_file(const Input& input, const PrintOptions& options, Page& page) {
  auto text = read_input(input);
  if (!text) return ExitStatus::Usage;
  std::string diagnostics;
  const auto source = lex_source(input.name(), std::move(*text), diagnostics);
  if (!source) {
    std::cerr << diagnostics;
    return ExitStatus::Usage;
  }
  page.start_file(source->file.name);
  ExitStatus status = ExitStatus::Ok;
  for (const SourceItem& item : find_items(source->tokens, options.selection, options.cfg)) {
    if (!expand(source->file, item, options.format, page)) status = ExitStatus::ItemsLeft;
  }
  return status;
}

}  // namespace

ExitStatus print_files(const Inputs& inputs, const PrintOptions& options) {
  ExitStatus status = inputs.complete ? ExitStatus::Ok : ExitStatus::Usage;
  Page page(inputs.folders || inputs.files.size() > 1);
  for (const Input& input : inputs.files) add_status(status, print_file(input, options, page));
  return status;
}

}  // namespace tolvane::viewer
