// tolvane-expand: shows what #[derive(Display)] generates for the structs,
// enums and unions of a Rust source file, without building the crate.
//
// Reads the file, lexes it into the token model the compiler would hand the
// derive, splits out the items, runs the derive's own entry on each and
// prints the result. Nothing here knows what the derive does.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostic.hpp"
#include "items.hpp"
#include "pretty.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/lex.hpp"

namespace {

using namespace tolvane::host;
using namespace tolvane::host::viewer;

constexpr int exit_ok = 0;
constexpr int exit_item_error = 1;
constexpr int exit_usage = 2;

constexpr std::string_view usage = "usage: tolvane-expand [--tokens | --input-tokens] [FILE | -]\n";

constexpr std::string_view help =
    "\n"
    "Runs #[derive(Display)] on every struct, enum and union at the top level of\n"
    "a Rust source file (standard input for `-` or no FILE) and prints what it\n"
    "generates as Rust, each item after a comment line naming it. Other items\n"
    "are passed over; #[derive(...)] attributes are not needed.\n"
    "\n"
    "  --tokens        print exactly the tokens the derive returns, one line per\n"
    "                  item, in token notation (compile errors included)\n"
    "  --input-tokens  print the tokens handed to the derive, one line per item\n"
    "  -h, --help      print this help\n"
    "\n"
    "Errors go to standard error as FILE:LINE:COL: error: MESSAGE, and a failed\n"
    "derive as FILE: error: derive failed: MESSAGE.\n"
    "\n"
    "Exit status: 0 when every item expanded (with --tokens, also when the derive\n"
    "returned a compile error); 1 when an item ended in an error or the derive\n"
    "failed; 2 for a usage problem, a file that cannot be read, or source text\n"
    "that is not valid Rust tokens (a lexical error).\n";

enum class Output : std::uint8_t { Rust, Tokens, InputTokens };

struct Options {
  Output output = Output::Rust;
  std::optional<std::string> path;  // nothing: standard input
};

// The options, or nothing after printing what is wrong (or the help).
std::optional<Options> parse_args(int argc, char** argv, int& status) {
  Options options;
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!files_only && (arg == "-h" || arg == "--help")) {
      std::cout << usage << help;
      status = exit_ok;
      return std::nullopt;
    }
    if (!files_only && arg == "--tokens") {
      options.output = Output::Tokens;
    } else if (!files_only && arg == "--input-tokens") {
      options.output = Output::InputTokens;
    } else if (!files_only && arg == "--") {
      files_only = true;
    } else if (!files_only && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "tolvane-expand: unknown option " << arg << '\n' << usage;
      status = exit_usage;
      return std::nullopt;
    } else if (options.path) {
      std::cerr << "tolvane-expand: more than one input file\n" << usage;
      status = exit_usage;
      return std::nullopt;
    } else {
      options.path = std::string(arg);
    }
  }
  if (options.path == "-" && !files_only) options.path.reset();
  return options;
}

// The whole file, or nothing after reporting why it cannot be read.
std::optional<std::string> read_input(const Options& options, const std::string& name) {
  if (!options.path) {
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) {
      std::cerr << name << ": error: cannot read standard input\n";
      return std::nullopt;
    }
    return text;
  }
  std::FILE* f = std::fopen(options.path->c_str(), "rb");
  if (!f) {
    std::cerr << name << ": error: cannot read: " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  std::string text;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) {
    std::cerr << name << ": error: cannot read: " << std::strerror(error) << '\n';
    return std::nullopt;
  }
  return text;
}

// Expands one item and prints it; false when it ended in an error or failure.
bool expand(const SourceFile& file, const SourceItem& item, Output output, bool first) {
  if (output == Output::InputTokens) {
    std::cout << to_string(item.tokens) << '\n';
    return true;
  }
  const Outcome outcome = run_derive(item.tokens);
  if (outcome.failure) {
    std::cerr << file.name << ": error: derive failed: " << *outcome.failure << '\n';
    return false;
  }
  if (output == Output::Tokens) {
    std::cout << to_string(outcome.tokens) << '\n';
    return true;
  }
  if (const auto errors = find_compile_errors(outcome.tokens)) {
    for (const CompileError& e : *errors) std::cerr << format_error(file, e) << '\n';
    return false;
  }
  if (!first) std::cout << '\n';
  std::cout << "// " << (item.name.empty() ? "(unnamed item)" : item.name) << '\n'
            << pretty_print(outcome.tokens);
  return true;
}

int run(int argc, char** argv) {
  int status = exit_ok;
  const auto options = parse_args(argc, argv, status);
  if (!options) return status;
  const std::string name = options->path ? *options->path : "<stdin>";
  auto text = read_input(*options, name);
  if (!text) return exit_usage;
  SourceFile file = make_source_file(name, std::move(*text));
  const Lexed lexed = lex(file);
  if (lexed.error) {
    std::cerr << format_error(file, *lexed.error) << '\n';
    return exit_usage;
  }
  bool first = true;
  for (const SourceItem& item : find_items(lexed.tokens)) {
    if (!expand(file, item, options->output, first)) status = exit_item_error;
    first = false;
  }
  std::cout.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    // run_derive catches everything the derive throws; this is the viewer's own
    // trouble, such as running out of memory on a huge file.
    std::cerr << "tolvane-expand: " << e.what() << '\n';
    return exit_usage;
  }
}
