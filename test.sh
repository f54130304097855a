#!/usr/bin/env bash
# Runs every test: the C++ unit tests (g++ and clang++), the viewer's
# fixtures, and the Rust tests through the real compiler.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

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
done

core/fuzz/check.sh  # unit tests and bounded fuzz runs under ASan and UBSan

# Rust: integration tests, compile-fail fixtures, doctests, examples.
TOLVANE_WERROR=1 cargo test --offline --all-targets
TOLVANE_WERROR=1 cargo test --offline --doc
