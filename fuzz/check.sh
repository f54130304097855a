#!/usr/bin/env bash
# The sanitizer check: builds the `asan` preset (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer: core, unit tests, fuzz targets), runs the unit
# tests under it, then each fuzz target for a bounded time from the seed
# corpus in fuzz/corpus/<target> (fuzz_source's also from the source-mode
# fixtures, tests/source_mode/fixtures; fuzz_from_thiserror's also from
# --from-thiserror's, tests/from_thiserror). Any finding fails the check; the
# input that caused it is left in build-fuzz/findings/.
#
#   fuzz/check.sh                       about 30 s per target
#   TOLVANE_FUZZ_SECONDS=300 fuzz/check.sh
#
# What a run learns is kept in build-fuzz/corpus/<target>, so later runs start
# from there; the seed corpus in the repository is only read.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/lib.sh
. tests/lib.sh

seconds=${TOLVANE_FUZZ_SECONDS:-30}
build="build-fuzz/asan"

# clang with libFuzzer and the sanitizer runtimes; Debian packages them as
# clang and libclang-rt-<version>-dev, of the installed clang's version.
# shellcheck disable=SC2317 # run by need
have_libfuzzer() {
  local probe ok=0
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null || ok=$?
  rm -rf "$probe"
  return "$ok"
}
need clang++ clang
major=$(clang++ --version | sed -nE 's/.*clang version ([0-9]+).*/\1/p' | head -1)
need --probe have_libfuzzer "clang++ with libFuzzer and the sanitizer runtimes" "libclang-rt-${major:-14}-dev"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build-fuzz/findings
status=0
for target in fuzz_abi fuzz_tokens fuzz_text fuzz_source fuzz_from_thiserror; do
  binary="$build/fuzz/$target"
  if [ ! -x "$binary" ]; then
    say "$target was not built"
    status=1
    continue
  fi
  work="build-fuzz/corpus/$target"
  mkdir -p "$work"
  # The fixtures seed the targets of source mode and of the move from
  # where they live; the move's first byte 0 for a crate that does not
  # import thiserror's macros, as the fixtures' crates do not.
  case $target in
    fuzz_source) cp tests/source_mode/fixtures/*.rs "$work/" ;;
    fuzz_from_thiserror)
      for fixture in tests/from_thiserror/*.before.rs; do
        { printf 0; cat "$fixture"; } >"$work/$(basename "$fixture" .before.rs).rs"
      done
      ;;
  esac
  log="build-fuzz/findings/$target.log"
  say "$target: ${seconds}s"
  # -timeout catches a hang in one input, -rss_limit_mb a runaway allocation.
  if "$binary" "$work" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    say "$target: ${runs:-?} executions, no findings"
  else
    say "$target: FINDING; the log is $log, the input build-fuzz/findings/$target-*"
    grep -E "invariant broken|ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
    status=1
  fi
done
exit $status
