// The texts of tolvane-expand's command line: the usage, and what --help
// prints after it.
//
// usage: the synopsis, printed after a usage error too; at_terminal: after
// it when no PATH is given at a terminal; help: the rest of --help.
#pragma once

#include <string_view>

namespace tolvane::viewer {

inline constexpr std::string_view usage =
    "usage: tolvane-expand [--all] [--tokens | --input-tokens] [--cfg OPTION]...\n"
    "                      [--features LIST] [PATH]...\n"
    "       tolvane-expand (--write | --check) PATH...\n"
    "       tolvane-expand --from-thiserror [--check] PATH...\n";

inline constexpr std::string_view at_terminal =
    "Reads standard input when it is a pipe or `-` is given; --help says more.\n";

inline constexpr std::string_view help =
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

}  // namespace tolvane::viewer
