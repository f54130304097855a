// The derive through the host library, its failure placed in the file.
#include "print/derive_item.hpp"

namespace tolvane::viewer {

DeriveRun derive_item(const SourceFile& file, const SourceItem& item, const TokenStream& tokens,
                      Derive derive) {
  DeriveRun run{run_derive(tokens, derive), std::nullopt, {}};
  const Outcome& outcome = run.outcome;
  if (outcome.failure) {
    auto range = range_of(file, outcome.failure_first);
    if (!range) range = range_of(file, item.name_span);
    // The path is looked up by the failure's own span even when the position fell back to the
    // item's name; a span in no variant names the item itself.
    const std::string message =
        "derive failed for " + path_at(item, outcome.failure_first) + ": " + *outcome.failure;
    run.failure = range ? error_at(file, range->begin, message) : error_line(file.name, message);
  } else if (auto errors = find_compile_errors(outcome.tokens)) {
    run.errors = std::move(*errors);
  }
  return run;
}

// Reads item.error unchecked, so the item must carry one.
std::string not_derived(const SourceItem& item) {
  const std::string where = item.name.empty() ? "the file" : path_of(item);
  // Only a mod uses the file wording; a struct without a name still goes through path_of, which
  // ends in `(unnamed item)`.
  const std::string what = item.keyword == "mod" ? " (nothing in " + where + " is derived)"
                                                 : " (" + path_of(item) + " is not derived)";
  return item.error->message + what;
}

}  // namespace tolvane::viewer
