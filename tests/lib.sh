# shellcheck shell=bash disable=SC2034 # the variables are for the scripts that source this
# What test.sh and its stage scripts (tests/*.sh, fuzz/check.sh) share: how
# they speak, what they do when a tool is missing, and the lists more than
# one of them checks against. Sourced, never run, from the checkout's root.
#
# A missing tool is installed with apt-get when the script runs as root on a
# system that has it; otherwise it fails its stage with one line naming the
# package. With TOLVANE_SKIP_MISSING=1 it skips instead what needs it, and
# says `skipped`; under CI=true nothing is skipped.

me=$(basename "$0")
say() { echo "$me: $*" >&2; }

if [ "${TOLVANE_SKIP_MISSING:-0}" = 1 ] && [ "${CI:-}" = true ]; then
  say "TOLVANE_SKIP_MISSING=1 with CI=true: CI skips nothing; unset one of them"
  exit 1
fi

jobs=${TOLVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# have [--probe FUNCTION] [--hint TEXT] TOOL [PACKAGE...]: whether TOOL, a
# command or a path, is there (or FUNCTION succeeds, which looks for what
# TOOL names). When it is missing and this runs as root, apt-get installs
# PACKAGE... (TOOL by default) first; with --hint, TEXT says how to install
# it instead, and nothing is installed. Still missing: the stage fails
# (exit 1), or with TOLVANE_SKIP_MISSING=1 the skip is noted and have
# returns 1, for the caller to pass over what needs TOOL.
apt_updated=0
have() {
  local probe=found hint=
  while :; do
    case $1 in
      --probe) probe=$2 && shift 2 ;;
      --hint) hint=$2 && shift 2 ;;
      *) break ;;
    esac
  done
  local tool=$1
  shift
  local packages=("${@:-$tool}")
  "$probe" "$tool" && return 0
  if [ -z "$hint" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    say "$tool not found; installing ${packages[*]} with apt-get"
    if [ "$apt_updated" = 0 ]; then
      apt-get update -qq || true
      apt_updated=1
    fi
    apt-get install -y -qq "${packages[@]}" >/dev/null || say "apt-get could not install ${packages[*]}"
    "$probe" "$tool" && return 0
  fi
  [ -n "$hint" ] || hint="Debian: apt-get install ${packages[*]}"
  if [ "${TOLVANE_SKIP_MISSING:-0}" = 1 ]; then
    say "skipped: $tool not found ($hint)"
    # test.sh reads what its stage skipped from this file.
    [ -z "${TOLVANE_SKIPPED:-}" ] || echo "$tool" >>"$TOLVANE_SKIPPED"
    return 1
  fi
  local or=", or set TOLVANE_SKIP_MISSING=1 to skip what needs it"
  [ "${CI:-}" != true ] || or=
  say "$tool not found; install it ($hint)$or"
  exit 1
}

# need ...: have ..., for the whole script: a skip ends it with status 77.
need() { have "$@" || exit 77; }

found() { command -v "$1" >/dev/null; }

# need_clippy: Clippy, as cargo runs it and as clippy-driver, which comes
# with it (rustup's component, not Debian's).
clippy_found() { cargo clippy --version >/dev/null 2>&1 && clippy-driver --version >/dev/null 2>&1; }
need_clippy() { need --probe clippy_found --hint "rustup component add clippy" Clippy; }

# build PRESET [TARGET]: the CMake build of CMakePresets.json's PRESET, gcc
# (g++, in build/g++) or clang (clang++, in build/clang++): Debug, warnings
# as errors; TARGET alone if given.
build() {
  need cmake
  case $1 in
    gcc) need g++ g++ ;;
    clang) need clang++ clang ;;
  esac
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs" ${2:+--target "$2"}
}

# check_examples CARGO...: each example, run with CARGO..., prints what
# examples/NAME.stdout records.
check_examples() {
  local example name
  for example in examples/*.rs; do
    name=$(basename "$example" .rs)
    if ! diff -u "examples/$name.stdout" <("$@" run --offline --quiet --example "$name"); then
      say "example $name printed something else than examples/$name.stdout"
      exit 1
    fi
  done
}

# The core's dialect and the warning set, from core/flags.txt (which
# CMakeLists.txt and the build script read too), for tests/platforms.sh to
# compile with and tests/build_script.sh to find in the build script's
# command lines. cl's also with the flags the build script gives every cl
# compile (cxx_build/mod.rs): no banner, UTF-8 sources.
core_flags() { sed -n "s/^$1: //p" core/flags.txt; }
read -ra core_gnu <<<"$(core_flags core-gnu)"
read -ra core_cl <<<"/nologo /utf-8 $(core_flags core-cl)"
read -ra warnings_gnu <<<"$(core_flags warnings-gnu)"
read -ra warnings_cl <<<"$(core_flags warnings-cl)"
