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

rustc=/usr/bin/rustc
cargo=/usr/bin/cargo
version=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' Cargo.toml)

say() { echo "msrv.sh: $*" >&2; }

have_old_rust() {
  [ -x "$rustc" ] && [ -x "$cargo" ] && "$rustc" --version | grep -q "^rustc $version\."
}

if ! have_old_rust; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    say "rustc $version not found in /usr/bin; installing Debian's rustc and cargo with apt-get"
    (apt-get update -qq && apt-get install -y -qq rustc cargo >/dev/null) ||
      say "apt-get could not install them"
  fi
  if ! have_old_rust; then
    say "rustc $version and its cargo are needed in /usr/bin (Debian 12: apt-get install rustc cargo)"
    exit 1
  fi
fi

# Cargo and the tests find the compiler through these, not through PATH,
# where rustup's proxies come first.
export RUSTC=$rustc RUSTDOC=/usr/bin/rustdoc TOLVANE_WERROR=1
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

for example in examples/*.rs; do
  name=$(basename "$example" .rs)
  if ! diff -u "examples/$name.stdout" <("$cargo" run --offline --quiet --example "$name"); then
    say "example $name printed something else than examples/$name.stdout"
    exit 1
  fi
done

"$cargo" build --offline --manifest-path viewer/Cargo.toml
"$CARGO_TARGET_DIR/debug/tolvane-expand" --help >/dev/null
