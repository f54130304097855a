#!/usr/bin/env bash
# Runs every test: the C++ unit tests (g++ and clang++), the viewer's
# fixtures, the Rust tests through the real compiler and through the oldest
# supported one, and the packages: the macro's, its codec's and
# tolvane-expand's.
#
#   ./test.sh                 every stage, in the order of --list
#   ./test.sh STAGE...        the named stages alone
#   ./test.sh --list          the stages, one line each
#
# A tool that is missing is installed with apt-get when this runs as root;
# otherwise it fails its stage, unless TOLVANE_SKIP_MISSING=1 (never with
# CI=true): then what needs it is skipped, and says so. TOLVANE_JOBS caps
# the parallel jobs of the C++ builds (default: nproc).
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=tests/lib.sh
. tests/lib.sh

# NAME and what it checks, in the order of a whole run.
stages="\
cpp-gcc       the C++ unit tests and the viewer's fixtures with g++, warnings as errors
cpp-clang     the same with clang++
fuzz          the unit tests and bounded fuzz runs under ASan and UBSan (fuzz/check.sh)
rust          the Rust tests through the compiler: integration, compile-fail, examples built
doc           the doctests, and the documents' links (tests/doc_links.sh)
examples      each example prints what examples/NAME.stdout records
build-script  the build script's dialects and messages (tests/build_script.sh)
msrv          the oldest supported Rust (tests/msrv.sh)
platforms     every C++ compiler, and the viewer on Windows under wine (tests/platforms.sh)
clippy        Clippy clean at the default level and pedantic, every package; against rust-version
compat        the compatibility crates (tests/compat)
ports         real crates' error types with tolvane, by hand and moved by --from-thiserror, print and chain as with thiserror (tests/ports)
source-mode   tolvane-expand --write and --check against a crate built without tolvane (tests/source_mode.sh)
packages      what the packages hold, and that they build from their own files
install       cargo install of tolvane-expand, against the CMake-built viewer"

cpp() {
  build "$@"
  ctest --test-dir "build/$1" --output-on-failure -j "$jobs"
}
stage_cpp_gcc() { cpp g++ g++; }
stage_cpp_clang() { cpp clang++ clang; }

stage_fuzz() { fuzz/check.sh; }

# Rust: integration tests, compile-fail fixtures, doctests, examples.
stage_rust() { TOLVANE_WERROR=1 cargo test --offline --all-targets; }
stage_doc() { TOLVANE_WERROR=1 cargo test --offline --doc; tests/doc_links.sh; }
stage_examples() { check_examples env TOLVANE_WERROR=1 cargo; }

stage_build_script() { tests/build_script.sh; }
stage_msrv() { tests/msrv.sh; }
stage_platforms() { TOLVANE_WERROR=1 tests/platforms.sh; }
stage_source_mode() { tests/source_mode.sh; }

# Clippy as a user who vendors the crate runs it: every package and target
# clean at the default level and under clippy::pedantic, the build script
# also with the search for cl.exe (--cfg test, as tests/build_script.sh
# compiles it); and nothing of the standard library newer than
# rust-version in Cargo.toml.
stage_clippy() {
  need_clippy
  TOLVANE_WERROR=1 cargo clippy --offline --workspace --all-targets -- -A clippy::all -D clippy::incompatible_msrv
  local target="${CARGO_TARGET_DIR:-$PWD/target}" version level manifest
  version=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' Cargo.toml)
  for level in "" clippy::pedantic; do
    for manifest in Cargo.toml viewer/Cargo.toml tests/compat/Cargo.toml tests/lexcheck/Cargo.toml; do
      TOLVANE_WERROR=1 cargo clippy --offline --manifest-path "$manifest" --workspace --all-targets \
        --target-dir "$target" -- ${level:+-W "$level"} -D warnings
    done
    # Outside cargo, which reads rust-version from the manifest for Clippy.
    CARGO_PKG_RUST_VERSION=$version clippy-driver --edition 2021 --crate-name build_script_build --cfg test \
      --emit=metadata --out-dir "$target/clippy-build-script" build.rs ${level:+-W "$level"} -D warnings
  done
}

# Compatibility crates (tests/compat): strict lints, no_std, every edition,
# Clippy's pedantic lints on derived items; they share the main target dir.
stage_compat() {
  need_clippy
  local compat=(--offline --manifest-path tests/compat/Cargo.toml --target-dir "${CARGO_TARGET_DIR:-$PWD/target}")
  TOLVANE_WERROR=1 cargo test "${compat[@]}"
  TOLVANE_WERROR=1 cargo clippy "${compat[@]}" --all-targets -- -D warnings -W clippy::pedantic
}

# Real crates' error types, each written with thiserror and with tolvane
# (tests/ports): the two must print and chain alike. Cargo runs in the
# crate's directory, whose .cargo/config.toml takes thiserror from Debian's
# packaged crates.
thiserror_found() { compgen -G "/usr/share/cargo/registry/thiserror-1.*" >/dev/null; }
stage_ports() {
  need --probe thiserror_found thiserror librust-thiserror-dev
  local target=${CARGO_TARGET_DIR:-$PWD/target}
  (cd tests/ports && TOLVANE_WERROR=1 cargo test --offline --target-dir "$target")
  # And the thiserror originals as tolvane-expand --from-thiserror moves
  # them (tests/ports/build.rs), against the same values.
  build g++ g++ tolvane-expand
  (cd tests/ports && TOLVANE_WERROR=1 TOLVANE_EXPAND="$PWD/../../build/g++/viewer/tolvane-expand" \
    cargo test --offline --features moved --target-dir "$target")
}

# The packages: the macro crate and its C++ core; its codec (codec/), a
# crate of its own. Each holds what it needs and nothing else, and builds
# from its own files: `--workspace` verifies the macro against the codec's
# package through a local registry, offline.
stage_packages() {
  local files want out
  files=$(cargo package --offline --allow-dirty -p tolvane --list 2>/dev/null)
  for want in build.rs cxx_build/mod.rs cxx_build/cl.rs core/unity/machine.hpp src/lib.rs src/abi.rs docs/crate.md core/include/tolvane/abi.h core/src/entry.cpp LICENSE-MIT LICENSE-APACHE; do
    grep -qx "$want" <<<"$files" || { say "the package lacks $want"; exit 1; }
  done
  if grep -E '^((tests|host|viewer|fuzz|bench|build|target|codec|\.ci)/|docs/ARCHITECTURE\.md)' <<<"$files"; then
    say "the package holds the files above, which it does not need"
    exit 1
  fi
  files=$(cargo package --offline --allow-dirty -p tolvane-codec --list 2>/dev/null)
  for want in src/lib.rs src/encode.rs src/decode.rs src/wire.rs LICENSE-MIT LICENSE-APACHE; do
    grep -qx "$want" <<<"$files" || { say "the codec's package lacks $want"; exit 1; }
  done
  if grep -Ev '^(src/[a-z_]+\.rs|Cargo\.(toml|toml\.orig|lock)|\.cargo_vcs_info\.json|LICENSE-(MIT|APACHE))$' <<<"$files"; then
    say "the codec's package holds the files above, which it does not need"
    exit 1
  fi
  # Cargo unpacks the packaged codec under CARGO_HOME, keyed by the path of
  # its temporary registry, and keeps it: a later run from a checkout at the
  # same path would verify the macro against that old copy of the same
  # version. A CARGO_HOME of its own verifies against what was just packaged.
  local home status=0
  home=$(mktemp -d)
  out=$(CARGO_HOME=$home TOLVANE_WERROR=1 cargo package --offline --allow-dirty --workspace 2>&1) || status=$?
  rm -rf "$home"
  if [ "$status" != 0 ]; then
    echo "$out" >&2
    say "the packaged crates do not build from their own files"
    exit 1
  fi
}

# tolvane-expand installs the Rust way, with no dependencies, and shows what
# the CMake build of the same viewer shows, on an item it expands and one it
# reports.
stage_install() {
  build g++ g++ tolvane-expand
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
  view "$root/bin/tolvane-expand" "$root/installed.out"
  view build/g++/viewer/tolvane-expand "$root/cmake.out"
  if ! grep -qF '"Disk {} is full"' "$root/installed.out" ||
     ! diff -u "$root/cmake.out" "$root/installed.out"; then
    cat "$root/installed.out" >&2
    say "the installed tolvane-expand does not print what the CMake-built one does"
    exit 1
  fi
}
# view BINARY OUT: BINARY's version, what it prints for disk.rs, then its
# exit status.
view() {
  local status=0
  "$1" --version >"$2"
  "$1" "$root/disk.rs" >>"$2" 2>&1 || status=$?
  echo "exit status $status" >>"$2"
}

names=$(cut -d' ' -f1 <<<"$stages")
if [ "${1:-}" = --list ]; then
  echo "$stages"
  exit 0
fi
for name; do
  grep -qxF -- "$name" <<<"$names" || { say "no stage $name; ./test.sh --list names them"; exit 1; }
done
# shellcheck disable=SC2086 # one word per stage
[ $# -gt 0 ] || set -- $names

# Each stage runs in a subshell of its own, where a failure (set -e) or a
# skip (need's exit 77) ends the stage, not the run; what it skipped, it
# notes in $TOLVANE_SKIPPED. The first stage that fails ends the run.
TOLVANE_SKIPPED=$(mktemp)
export TOLVANE_SKIPPED
trap 'rm -f "$TOLVANE_SKIPPED"' EXIT
passed=0 skipped=()
for name; do
  : >"$TOLVANE_SKIPPED"
  set +e
  (set -e; "stage_${name//-/_}")
  status=$?
  set -e
  missing=$(sort -u "$TOLVANE_SKIPPED" | paste -sd, - | sed 's/,/, /g')
  if [ -n "$missing" ] && { [ "$status" = 0 ] || [ "$status" = 77 ]; }; then
    [ "$status" = 0 ] && what="skipped in part" || what=skipped
    echo "$me: $name: $what (missing: $missing)"
    skipped+=("$name")
  elif [ "$status" = 0 ]; then
    echo "$me: $name: passed"
    passed=$((passed + 1))
  else
    say "$name: failed"
    exit "$status"
  fi
done
summary="$passed passed, none skipped"
[ ${#skipped[@]} = 0 ] || summary="$passed passed, ${#skipped[@]} skipped (${skipped[*]})"
echo "$me: stages: $summary"
