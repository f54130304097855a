#!/usr/bin/env bash
# Runs every test: the C++ unit tests (g++ and clang++), the viewer's
# fixtures, the Rust tests through the real compiler and through the oldest
# supported one, and the packages: the macro's, its codec's and
# tolvane-expand's.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

# stage NAME: the closing line of a stage that passed. A stage that fails
# ends the run (set -e) before its line, so the last line shows how far it got.
stages=0
stage() {
  stages=$((stages + 1))
  echo "test.sh: $*: passed"
}

# C++ with both compilers, warnings as errors.
for cxx in g++ clang++; do
  if ! command -v "$cxx" >/dev/null; then
    echo "test.sh: $cxx not found; install it (Debian: apt-get install ${cxx/++/})" >&2
    exit 1
  fi
  dir="build/$cxx"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" -DTOLVANE_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  stage "C++ unit tests with $cxx"
done

fuzz/check.sh  # unit tests and bounded fuzz runs under ASan and UBSan
stage "C++ unit tests and fuzz runs under ASan and UBSan"

# Rust: integration tests, compile-fail fixtures, doctests, examples.
TOLVANE_WERROR=1 cargo test --offline --all-targets
stage "Rust tests through the compiler"
TOLVANE_WERROR=1 cargo test --offline --doc
stage "doctests"

# Examples: each runs and prints what examples/<name>.stdout records.
for example in examples/*.rs; do
  name=$(basename "$example" .rs)
  if ! diff -u "examples/$name.stdout" <(TOLVANE_WERROR=1 cargo run --offline --quiet --example "$name"); then
    echo "test.sh: example $name printed something else than examples/$name.stdout" >&2
    exit 1
  fi
done
stage "examples"

tests/build_script.sh  # the build script with MSVC (clang-cl), macOS and Linux settings, run directly
stage "the build script's dialects and messages (tests/build_script.sh)"

tests/msrv.sh  # the oldest supported Rust: Debian 12's rustc and cargo
stage "the oldest supported Rust (tests/msrv.sh)"

TOLVANE_WERROR=1 tests/platforms.sh  # every C++ compiler Debian has; the viewer on Windows, under wine
stage "every C++ compiler, and the viewer on Windows under wine (tests/platforms.sh)"

if ! cargo clippy --version >/dev/null 2>&1; then
  echo "test.sh: Clippy not found; install it (rustup component add clippy)" >&2
  exit 1
fi

# rust-version in Cargo.toml: nothing of the standard library newer than it.
TOLVANE_WERROR=1 cargo clippy --offline --workspace --all-targets -- -A clippy::all -D clippy::incompatible_msrv
stage "Clippy's check against rust-version"

# Compatibility crates (tests/compat): strict lints, no_std, every edition,
# Clippy's pedantic lints on derived items; they share the main target dir.
compat=(--offline --manifest-path tests/compat/Cargo.toml --target-dir "${CARGO_TARGET_DIR:-$PWD/target}")
TOLVANE_WERROR=1 cargo test "${compat[@]}"
TOLVANE_WERROR=1 cargo clippy "${compat[@]}" --all-targets -- -D warnings -W clippy::pedantic
stage "compatibility crates (tests/compat)"

# The packages: the macro crate and its C++ core; its codec (codec/), a
# crate of its own. Each holds what it needs and nothing else, and builds
# from its own files: `--workspace` verifies the macro against the codec's
# package through a local registry, offline.
files=$(cargo package --offline --allow-dirty -p tolvane --list 2>/dev/null)
for want in build.rs cxx_build/mod.rs cxx_build/cl.rs core/unity/machine.hpp src/lib.rs src/abi.rs docs/crate.md core/include/tolvane/abi.h core/src/entry.cpp LICENSE-MIT LICENSE-APACHE; do
  grep -qx "$want" <<<"$files" || { echo "test.sh: the package lacks $want" >&2; exit 1; }
done
if grep -E '^(tests|host|viewer|fuzz|bench|build|target|codec|\.ci)/' <<<"$files"; then
  echo "test.sh: the package holds the files above, which it does not need" >&2
  exit 1
fi
files=$(cargo package --offline --allow-dirty -p tolvane-codec --list 2>/dev/null)
for want in src/lib.rs src/encode.rs src/decode.rs src/wire.rs LICENSE-MIT LICENSE-APACHE; do
  grep -qx "$want" <<<"$files" || { echo "test.sh: the codec's package lacks $want" >&2; exit 1; }
done
if grep -Ev '^(src/[a-z_]+\.rs|Cargo\.(toml|toml\.orig|lock)|\.cargo_vcs_info\.json|LICENSE-(MIT|APACHE))$' <<<"$files"; then
  echo "test.sh: the codec's package holds the files above, which it does not need" >&2
  exit 1
fi
if ! out=$(TOLVANE_WERROR=1 cargo package --offline --allow-dirty --workspace 2>&1); then
  echo "$out" >&2
  echo "test.sh: the packaged crates do not build from their own files" >&2
  exit 1
fi
stage "the packages"

# tolvane-expand installs the Rust way, with no dependencies, and shows what
# the CMake build of the same viewer shows, on an item it expands and one it
# reports.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
TOLVANE_WERROR=1 cargo install --offline --quiet --path viewer --root "$root" \
  --target-dir "${CARGO_TARGET_DIR:-$PWD/target}/tolvane-expand"
cat >"$root/disk.rs" <<'RUST'
/// Disk {name} is full
#[derive(tolvane::Display)]
pub struct DiskFull<T> {
    name: T,
}

#[derive(tolvane::Display)]
pub enum Undocumented {
    Io(u32),
}
RUST
# view BINARY OUT: BINARY's version, what it prints for disk.rs, then its
# exit status.
view() {
  local status=0
  "$1" --version >"$2"
  "$1" "$root/disk.rs" >>"$2" 2>&1 || status=$?
  echo "exit status $status" >>"$2"
}
view "$root/bin/tolvane-expand" "$root/installed.out"
view build/g++/viewer/tolvane-expand "$root/cmake.out"
if ! grep -qF '"Disk {} is full"' "$root/installed.out" ||
   ! diff -u "$root/cmake.out" "$root/installed.out"; then
  cat "$root/installed.out" >&2
  echo "test.sh: the installed tolvane-expand does not print what the CMake-built one does" >&2
  exit 1
fi
stage "cargo install of tolvane-expand"

echo "test.sh: all $stages stages passed"
