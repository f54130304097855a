// tolvane-expand: shows what #[derive(Display)] and #[derive(tolvane::Error)]
// generate for the structs, enums and unions of Rust source files, without
// building the crate.
//
// The command line: its options read into a mode (printing, source mode's
// --write and --check, the move from thiserror) and, for printing, a format,
// then the program of that mode run over the files the paths name
// (print/, source/, thiserror/). Nothing here knows what the derive does.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "exit_status.hpp"
#include "files/inputs.hpp"
#include "help.hpp"
#include "items/attribute_cfg.hpp"
#include "print/print_mode.hpp"
#include "source/source_mode.hpp"
#include "thiserror/from_thiserror.hpp"

namespace {

using namespace tolvane::viewer;

// The build passes the crate's version (Cargo.toml's) as bare tokens, which
// need no quoting on any compiler's command line.
#ifndef TOLVANE_VERSION
#error "build with -DTOLVANE_VERSION=<the version in Cargo.toml>"
#endif
#define TOLVANE_STRINGIFY(x) #x
#define TOLVANE_STRING(x) TOLVANE_STRINGIFY(x)
constexpr std::string_view version = TOLVANE_STRING(TOLVANE_VERSION);

// What a run does: print what the derives write (print_mode.hpp), bring the
// generated blocks up to date (source_mode.hpp), or move the error types
// from thiserror (from_thiserror.hpp); the last two rewrite files, or with
// --check print the change.
enum class Mode : std::uint8_t { Print, Source, FromThiserror };

struct Options {
  Mode mode = Mode::Print;
  SourceAction action = SourceAction::Write;  // for Source and FromThiserror
  PrintOptions print{Format::Rust, Selection::Derived, host_cfg()};
  bool cfg_given = false;    // a --cfg or --features
  std::vector<Input> paths;  // none: standard input
};

// The last of --tokens, --input-tokens, --write and --check, which counts;
// set_mode takes it apart into a mode, an action and a format.
enum class OutputOption : std::uint8_t { Rust, Tokens, InputTokens, Write, Check };

// The options' mode, format and action from the output asked for; with
// --from-thiserror, what the move cannot take in `wrong`.
void set_mode(Options& options, OutputOption output, bool from_thiserror, std::string_view& wrong) {
  if (from_thiserror) {
    options.mode = Mode::FromThiserror;
    options.action = output == OutputOption::Check ? SourceAction::Check : SourceAction::Write;
    if (output != OutputOption::Rust && output != OutputOption::Check)
      wrong = ", and no --write, --tokens or --input-tokens (--check for a dry run)";
  } else if (output == OutputOption::Write || output == OutputOption::Check) {
    options.mode = Mode::Source;
    options.action = output == OutputOption::Write ? SourceAction::Write : SourceAction::Check;
  } else if (output != OutputOption::Rust) {
    options.print.format = output == OutputOption::Tokens ? Format::Tokens : Format::InputTokens;
  }
}

// Source mode and the move from thiserror rewrite files: they take no
// standard input and no --all. A block is the same in every configuration
// (a marked item holds no cfg, and one on a module around it is the block's
// too), so no cfg option could change it; the move reads no cfg at all.
// What a run that rewrites files is given and should not be, or nothing.
std::string_view wrong_for_rewriting(const Options& options) {
  if (options.paths.empty()) return ": a path is missing";
  if (std::ranges::any_of(options.paths, [](const Input& i) { return !i.path; }))
    return ", not standard input (`-`)";
  if (options.print.selection == Selection::All || options.cfg_given)
    return ", and no --all, --cfg or --features";
  return {};
}

// The options, or nothing after printing what is wrong (or the help).
std::optional<Options> parse_args(int argc, char** argv, ExitStatus& status) {
  Options options;
  OutputOption output = OutputOption::Rust;
  bool from_thiserror = false;
  bool paths_only = false;
  const auto usage_error = [&status](std::string_view message) {
    std::cerr << "tolvane-expand: " << message << '\n' << usage;
    status = ExitStatus::Usage;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!paths_only && (arg == "-h" || arg == "--help")) {
      std::cout << usage << help;
      status = ExitStatus::Ok;
      return std::nullopt;
    }
    if (!paths_only && (arg == "-V" || arg == "--version")) {
      std::cout << "tolvane-expand " << version << '\n';
      status = ExitStatus::Ok;
      return std::nullopt;
    }
    // `--cfg OPTION` and `--cfg=OPTION`; the same for --features.
    if (!paths_only && (arg == "--cfg" || arg == "--features" || arg.starts_with("--cfg=") ||
                        arg.starts_with("--features="))) {
      const std::size_t eq = arg.find('=');
      const std::string_view option = arg.substr(0, eq);
      if (eq == std::string_view::npos && i + 1 == argc)
        return usage_error(std::string(option) + " needs a value");
      const std::string_view value = eq == std::string_view::npos ? argv[++i] : arg.substr(eq + 1);
      options.cfg_given = true;
      if (option == "--features") {
        add_features(options.print.cfg, value);
      } else if (!add_cfg(options.print.cfg, value)) {
        return usage_error("--cfg takes NAME or NAME=\"VALUE\", not " + std::string(value));
      }
    } else if (!paths_only && arg == "--all") {
      options.print.selection = Selection::All;
    } else if (!paths_only && arg == "--tokens") {
      output = OutputOption::Tokens;
    } else if (!paths_only && arg == "--input-tokens") {
      output = OutputOption::InputTokens;
    } else if (!paths_only && arg == "--write") {
      output = OutputOption::Write;
    } else if (!paths_only && arg == "--from-thiserror") {
      from_thiserror = true;
    } else if (!paths_only && arg == "--check") {
      output = OutputOption::Check;
    } else if (!paths_only && arg == "--") {
      paths_only = true;
    } else if (!paths_only && arg == "-") {
      options.paths.push_back(Input{});
    } else if (!paths_only && arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else {
      options.paths.push_back(Input{std::string(arg)});
    }
  }
  std::string_view wrong;
  set_mode(options, output, from_thiserror, wrong);
  if (options.mode != Mode::Print && wrong.empty()) wrong = wrong_for_rewriting(options);
  if (!wrong.empty()) {
    const std::string_view mode = from_thiserror                    ? "--from-thiserror"
                                  : options.action == SourceAction::Write ? "--write"
                                                                          : "--check";
    return usage_error(std::string(mode) + " takes the files or folders to update" +
                       std::string(wrong));
  }
  return options;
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

// Source mode over each file; with --check, the command that would bring
// them up to date, when one is not.
ExitStatus update_sources(const Options& options, const Inputs& inputs) {
  ExitStatus status = inputs.complete ? ExitStatus::Ok : ExitStatus::Usage;
  bool stale = false;
  for (const Input& input : inputs.files) {
    bool changed = false;
    add_status(status, update_source(input, version, options.action, changed));
    stale = stale || changed;
  }
  std::cout.flush();
  if (options.action == SourceAction::Check && stale)
    std::cerr << "tolvane-expand: to bring the blocks up to date, run: " << write_command(options)
              << '\n';
  return status;
}

ExitStatus run(int argc, char** argv) {
  use_binary_streams();
  ExitStatus status = ExitStatus::Ok;
  const auto options = parse_args(argc, argv, status);
  if (!options) return status;
  if (options->paths.empty() && stdin_is_terminal()) {
    std::cerr << usage << at_terminal;
    return ExitStatus::Usage;
  }
  const Inputs inputs = list_inputs(options->paths);
  switch (options->mode) {
    case Mode::Print:
      status = print_files(inputs, options->print);
      break;
    case Mode::Source:
      return update_sources(*options, inputs);
    case Mode::FromThiserror:
      status = gravest(inputs.complete ? ExitStatus::Ok : ExitStatus::Usage,
                       move_from_thiserror(inputs.files, options->action));
      break;
  }
  std::cout.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return static_cast<int>(run(argc, argv));
  } catch (const std::exception& e) {
    // run_derive catches everything the derive throws; this is the viewer's own
    // trouble, such as running out of memory on a huge file.
    std::cerr << "tolvane-expand: " << e.what() << '\n';
    return static_cast<int>(ExitStatus::Usage);
  }
}
