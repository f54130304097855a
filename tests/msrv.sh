#!/usr/bin/env bash
# The oldest Rust the crate supports, `rust-version` in Cargo.toml, is
# Debian 12's: its rustc and cargo, in /usr/bin beside rustup's toolchain
# (installed with apt-get when missing), build the crate in a target dir of
# their own and run its integration tests, doctests and examples, and build
# tolvane-expand.
#
# Left out, as depending on a newer compiler: the compile-fail fixtures
# (their expected output is the current compiler's), the editor's macro
# server (not shipped with this one), tests/width_arguments.rs (a width
# argument in a derived message needs implicit capture of format
# arguments from a macro's format string), and the check that the macro
# library exports nothing of the core (Rust 1.63 exports every symbol of a
# procedural macro's library).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/lib.sh
. tests/lib.sh

rustc=/usr/bin/rustc
cargo=/usr/bin/cargo
version=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' Cargo.toml)

old_rust() {
  [ -x "$rustc" ] && [ -x "$cargo" ] && "$rustc" --version | grep -q "^rustc $version\."
}
need --probe old_rust "rustc $version and its cargo in /usr/bin" rustc cargo

# Cargo and the tests find the compiler through these, not through PATH,
# where rustup's proxies come first.
export RUSTC=$rustc RUSTDOC=/usr/bin/rustdoc
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$PWD/target}/msrv"
say "$("$rustc" --version), $("$cargo" --version)"

tests=()
for test in tests/*.rs; do
  name=$(basename "$test" .rs)
  case $name in
    compile_fail | proc_macro_srv | width_arguments) ;;
    *) tests+=(--test "$name") ;;
  esac
done
"$cargo" test --offline "${tests[@]}" -- --exact --skip the_macro_library_exports_no_symbol_of_the_core
"$cargo" test --offline --doc

check_examples "$cargo"

"$cargo" build --offline --manifest-path viewer/Cargo.toml
"$CARGO_TARGET_DIR/debug/tolvane-expand" --help >/dev/null
