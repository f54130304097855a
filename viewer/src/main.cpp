// tolvane-expand: shows what #[derive(Display)] and #[derive(tolvane::Error)]
// generate for the structs, enums and unions of Rust source files, without
// building the crate.
//
// Reads each file, lexes it into the token model the compiler would hand the
// derive, splits out the items that derive ours (every item with --all),
// runs each derive's own entry on each and prints the result. Nothing here
// knows what the derive does.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "items/attribute_cfg.hpp"
#include "print/diagnostic.hpp"
#include "exit_status.hpp"
#include "thiserror/from_thiserror.hpp"
#include "files/inputs.hpp"
#include "items/items.hpp"
#include "print/pretty.hpp"
#include "source/source_mode.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/lex.hpp"

namespace {

using namespace tolvane::host;
using namespace tolvane::viewer;

// The build passes the crate's version (Cargo.toml's) as bare tokens, which
// need no quoting on any compiler's command line.
#ifndef TOLVANE_VERSION
#error "build with -DTOLVANE_VERSION=<the version in Cargo.toml>"
#endif
#define TOLVANE_STRINGIFY(x) #x
#define TOLVANE_STRING(x) TOLVANE_STRINGIFY(x)
constexpr std::string_view version = TOLVANE_STRING(TOLVANE_VERSION);

constexpr std::string_view usage =
    "usage: tolvane-expand [--all] [--tokens | --input-tokens] [--cfg OPTION]...\n"
    "                      [--features LIST] [PATH]...\n"
    "       tolvane-expand (--write | --check) PATH...\n"
    "       tolvane-expand --from-thiserror [--check] PATH...\n";

constexpr std::string_view at_terminal =
    "Reads standard input when it is a pipe or `-` is given; --help says more.\n";

constexpr std::string_view help =
    "\n"
    "Runs #[derive(Display)] and tolvane's #[derive(Error)] on the structs, enums\n"
    "and unions that derive them, as the compiler would: those whose\n"
    "#[derive(...)] lists Display by any path ending in it (Display,\n"
    "tolvane::Display), or tolvane's Error: by a path from tolvane\n"
    "(tolvane::Error), or by a bare name that a `use` in the item's own file or\n"
    "inline module binds to it (use tolvane::{Display, Error};, use\n"
    "tolvane::Error as E;, no glob), so that thiserror's Error is not taken for\n"
    "ours. Prints what they generate as Rust, in the order of the derive lists,\n"
    "each item after a comment line naming it by its path in the file\n"
    "(// errors::DiskFull). Items of inline modules (mod name { ... }) count;\n"
    "those in functions and macro calls do not. A file with no such item prints\n"
    "nothing: --all shows every item.\n"
    "\n"
    "A PATH is a Rust source file, `-` for standard input, or a folder: every\n"
    "`.rs` file under it in sorted order, passing over target/ folders. With a\n"
    "folder or several PATHs, each file's output follows a line // ==> FILE <==.\n"
    "With no PATH, standard input is read, unless it is a terminal: then this\n"
    "usage is printed.\n"
    "\n"
    "  --all           also run Display on every struct, enum and union that\n"
    "                  derives neither\n"
    "  --tokens        print exactly the tokens the derive returns, one line per\n"
    "                  item and derive, in token notation (compile errors\n"
    "                  included)\n"
    "  --input-tokens  print the tokens handed to the derive, one line per item\n"
    "  --cfg OPTION    also take the cfg option OPTION, NAME or NAME=\"VALUE\", as\n"
    "                  true (repeatable)\n"
    "  --features LIST also take feature=\"NAME\" for each NAME of LIST (comma-\n"
    "                  or blank-separated; repeatable)\n"
    "  --write         source mode: after each struct or enum marked with the\n"
    "                  line // tolvane: Display above its doc comments, write\n"
    "                  the Display impl the derive would generate, between\n"
    "                  @generated markers (options after a comma on the mark:\n"
    "                  Error, for the Error impls too; transparent;\n"
    "                  ignore_extra_doc_attributes, prefix_enum_doc_attributes;\n"
    "                  a line // tolvane: from, source or transparent above a\n"
    "                  field or variant stands for that attribute)\n"
    "  --check         source mode: change nothing; print a unified diff of\n"
    "                  every generated block that is missing, stale or edited,\n"
    "                  and name each on standard error\n"
    "  --from-thiserror  move the error types that derive thiserror's Error to\n"
    "                  tolvane's Display and Error, every message kept: each\n"
    "                  #[error(\"...\")] becomes a /// line, or #[tolvane(\"...\")]\n"
    "                  where no doc line spells it or the variant has docs of\n"
    "                  its own; .0 and .field arguments become placeholders;\n"
    "                  #[error(transparent)], #[from], #[source] stay; the\n"
    "                  derives and `use thiserror::Error;` become tolvane's.\n"
    "                  A type tolvane cannot print the same (an argument that\n"
    "                  is an expression, #[backtrace], a Path printed) stays,\n"
    "                  reported as FILE:LINE: kept on thiserror: TYPE: REASON.\n"
    "                  With --check, the change is printed as a unified diff\n"
    "                  and nothing is written\n"
    "  -h, --help      print this help\n"
    "  -V, --version   print the version\n"
    "  --              take every later argument as a PATH\n"
    "\n"
    "#[cfg(...)] and #[cfg_attr(...)] are applied as the compiler applies them\n"
    "before the derive runs: items, modules, variants, fields, generic parameters\n"
    "and where predicates whose cfg is false are left out (a file or module with\n"
    "a false #![cfg] at its start too), and a cfg_attr whose predicate holds\n"
    "puts its attributes in its place (a derive(Display), a doc comment, a\n"
    "tolvane(...) message). The options that hold are this host's, as\n"
    "rustc has them for a dev build with no flags: unix or windows,\n"
    "target_family, target_os, target_arch, target_pointer_width, target_endian,\n"
    "target_env, target_vendor, panic=\"unwind\" and debug_assertions (not test,\n"
    "no feature), and those --cfg and --features add, as rustc --cfg adds them.\n"
    "A malformed cfg or cfg_attr is an error at its place, and its item is not\n"
    "derived. --write and --check apply no cfg: they write a block for every\n"
    "marked item, in every module, and refuse a marked item that holds a cfg.\n"
    "\n"
    "Errors go to standard error as FILE:LINE:COL: error: MESSAGE, and a failed\n"
    "derive as FILE:LINE:COL: error: derive failed for PATH: MESSAGE, where PATH\n"
    "names the item (errors::Fault), or the variant whose message failed\n"
    "(errors::Fault::Io), and LINE:COL is where what is at fault begins (the\n"
    "attribute, or the item).\n"
    "\n"
    "Exit status, the gravest over all files: 0 when every item expanded (with\n"
    "--tokens, also when the derive returned a compile error); 1 when an item\n"
    "ended in an error or the derive failed; 2 for a usage problem, a file or\n"
    "folder that cannot be read, or source text that is not valid Rust tokens\n"
    "(a lexical error). With --check, 1 also when a generated block differs.\n"
    "With --from-thiserror, 1 when a type stays on thiserror.\n";

enum class Output : std::uint8_t { Rust, Tokens, InputTokens, Write, Check };

struct Options {
  Output output = Output::Rust;
  Selection selection = Selection::Derived;
  CfgSet cfg = host_cfg();
  bool cfg_given = false;    // a --cfg or --features
  bool from_thiserror = false;
  std::vector<Input> paths;  // none: standard input
};

// The options, or nothing after printing what is wrong (or the help).
std::optional<Options> parse_args(int argc, char** argv, int& status) {
  Options options;
  bool paths_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!paths_only && (arg == "-h" || arg == "--help")) {
      std::cout << usage << help;
      status = exit_ok;
      return std::nullopt;
    }
    if (!paths_only && (arg == "-V" || arg == "--version")) {
      std::cout << "tolvane-expand " << version << '\n';
      status = exit_ok;
      return std::nullopt;
    }
    // `--cfg OPTION` and `--cfg=OPTION`; the same for --features.
    if (!paths_only && (arg == "--cfg" || arg == "--features" || arg.starts_with("--cfg=") ||
                        arg.starts_with("--features="))) {
      const std::size_t eq = arg.find('=');
      const std::string_view option = arg.substr(0, eq);
      if (eq == std::string_view::npos && i + 1 == argc) {
        std::cerr << "tolvane-expand: " << option << " needs a value\n" << usage;
        status = exit_usage;
        return std::nullopt;
      }
      const std::string_view value = eq == std::string_view::npos ? argv[++i] : arg.substr(eq + 1);
      options.cfg_given = true;
      if (option == "--features") {
        add_features(options.cfg, value);
      } else if (!add_cfg(options.cfg, value)) {
        std::cerr << "tolvane-expand: --cfg takes NAME or NAME=\"VALUE\", not " << value << '\n'
                  << usage;
        status = exit_usage;
        return std::nullopt;
      }
    } else if (!paths_only && arg == "--all") {
      options.selection = Selection::All;
    } else if (!paths_only && arg == "--tokens") {
      options.output = Output::Tokens;
    } else if (!paths_only && arg == "--input-tokens") {
      options.output = Output::InputTokens;
    } else if (!paths_only && arg == "--write") {
      options.output = Output::Write;
    } else if (!paths_only && arg == "--from-thiserror") {
      options.from_thiserror = true;
    } else if (!paths_only && arg == "--check") {
      options.output = Output::Check;
    } else if (!paths_only && arg == "--") {
      paths_only = true;
    } else if (!paths_only && arg == "-") {
      options.paths.push_back(Input{});
    } else if (!paths_only && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "tolvane-expand: unknown option " << arg << '\n' << usage;
      status = exit_usage;
      return std::nullopt;
    } else {
      options.paths.push_back(Input{std::string(arg)});
    }
  }
  return options;
}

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
bool expand(const SourceFile& file, const SourceItem& item, Output output, Page& page) {
  if (item.error) {
    const std::string where = item.name.empty() ? "the file" : path_of(item);
    const std::string what = item.keyword == "mod" ? " (nothing in " + where + " is derived)"
                                                   : " (" + path_of(item) + " is not derived)";
    const CfgError& e = *item.error;
    std::cerr << format_error(file, CompileError{e.message + what, e.span, e.span}) << '\n';
    return false;
  }
  if (output == Output::InputTokens) {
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
    Outcome outcome = run_derive(item.tokens, derive);
    if (outcome.failure) {
      report(format_failure(file, item, outcome));
    } else if (output == Output::Tokens) {
      page.print_tokens(outcome.tokens);
    } else if (const auto errors = find_compile_errors(outcome.tokens)) {
      for (const CompileError& e : *errors) report(format_error(file, e));
    } else {
      impls.push_back(std::move(outcome.tokens));
    }
  }
  if (!impls.empty()) page.print_rust(item, impls);
  return reported.empty();
}

// Expands the selected items of one file; its exit status.
int expand_file(const Input& input, const Options& options, Page& page) {
  auto text = read_input(input);
  if (!text) return exit_usage;
  SourceFile file = make_source_file(input.name(), std::move(*text));
  const Lexed lexed = lex(file);
  if (lexed.error) {
    std::cerr << format_error(file, *lexed.error) << '\n';
    return exit_usage;
  }
  page.start_file(file.name);
  int status = exit_ok;
  for (const SourceItem& item : find_items(lexed.tokens, options.selection, options.cfg)) {
    if (!expand(file, item, options.output, page)) status = exit_items_left;
  }
  return status;
}

// Windows' C runtime opens the standard streams in text mode: every "\n"
// printed would become "\r\n", and a CRLF source read from standard input
// would reach the lexer as LF. The viewer reads and writes bytes, as it does
// with files and as Rust's own tools do.
void use_binary_streams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// The --write that brings the blocks of the paths given up to date, as a
// command line for a POSIX shell.
std::string write_command(const Options& options) {
  std::string command = "tolvane-expand --write";
  if (std::ranges::any_of(options.paths, [](const Input& i) { return i.path->starts_with('-'); }))
    command += " --";
  for (const Input& path : options.paths) {
    const std::string& p = *path.path;
    const bool plain = !p.empty() && std::ranges::all_of(p, [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) ||
             std::string_view("/._-+,=:@").find(c) != std::string_view::npos;
    });
    command += ' ';
    if (plain) {
      command += p;
      continue;
    }
    command += '\'';
    for (const char c : p) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += '\'';
  }
  return command;
}

int run(int argc, char** argv) {
  use_binary_streams();
  int status = exit_ok;
  const auto options = parse_args(argc, argv, status);
  if (!options) return status;
  const bool from_thiserror = options->from_thiserror;
  const bool source_mode =
      !from_thiserror && (options->output == Output::Write || options->output == Output::Check);
  if (source_mode || from_thiserror) {
    // Source mode (source_mode.hpp) and the move from thiserror
    // (from_thiserror.hpp) rewrite files: they take no standard input and
    // no --all. A block is the same in every configuration (a marked item
    // holds no cfg, and one on a module around it is the block's too), so
    // no cfg option could change it; the move reads no cfg at all.
    const std::string_view mode = from_thiserror                     ? "--from-thiserror"
                                  : options->output == Output::Write ? "--write"
                                                                     : "--check";
    const bool other_output =
        from_thiserror && options->output != Output::Rust && options->output != Output::Check;
    const std::string_view wrong =
        other_output ? ", and no --write, --tokens or --input-tokens (--check for a dry run)"
        : options->paths.empty() ? ": a path is missing"
        : std::ranges::any_of(options->paths, [](const Input& i) { return !i.path; })
            ? ", not standard input (`-`)"
        : options->selection == Selection::All || options->cfg_given
            ? ", and no --all, --cfg or --features"
            : "";
    if (!wrong.empty()) {
      std::cerr << "tolvane-expand: " << mode << " takes the files or folders to update" << wrong
                << '\n'
                << usage;
      return exit_usage;
    }
  }
  if (options->paths.empty() && stdin_is_terminal()) {
    std::cerr << usage << at_terminal;
    return exit_usage;
  }
  const Inputs inputs = list_inputs(options->paths);
  if (!inputs.complete) status = exit_usage;
  if (from_thiserror) {
    const MoveAction action =
        options->output == Output::Check ? MoveAction::Check : MoveAction::Write;
    status = std::max(status, move_from_thiserror(inputs.files, action));
    std::cout.flush();
    return status;
  }
  if (source_mode) {
    const SourceAction action =
        options->output == Output::Write ? SourceAction::Write : SourceAction::Check;
    bool stale = false;
    for (const Input& input : inputs.files) {
      bool changed = false;
      status = std::max(status, update_source(input, version, action, changed));
      stale = stale || changed;
    }
    std::cout.flush();
    if (action == SourceAction::Check && stale)
      std::cerr << "tolvane-expand: to bring the blocks up to date, run: " << write_command(*options)
                << '\n';
    return status;
  }
  Page page(inputs.folders || inputs.files.size() > 1);
  for (const Input& input : inputs.files)
    status = std::max(status, expand_file(input, *options, page));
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
