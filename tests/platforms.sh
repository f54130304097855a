#!/usr/bin/env bash
# The crate and its core on every platform this machine can reach:
#
# - the crate built, and a derive run (examples/errors), with each C++
#   compiler Debian 12 has, then with CXXFLAGS=-std=c++17, -flto and
#   -fsanitize=address, in a target dir of their own: a change of CXX
#   rebuilds the tolvane crate only;
# - the viewer cross-built for 64-bit Windows (LLP64) with MinGW-w64, static,
#   by CMakeLists.txt (the viewer alone: no unit tests), and its fixtures (tests/viewer, source mode's in
#   tests/source_mode/fixtures, --from-thiserror's in tests/from_thiserror)
#   run under wine, headless, compared with
#   what the Linux build prints (run.cmake: the same but for the separator
#   in names it makes by walking a folder);
# - the same viewer with the core compiled by clang-cl, as cl.exe would for
#   the MSVC target, linked in instead of MinGW's: the core's C ABI and its
#   C-only imports make that possible, and the fixtures run again.
#
# A tool that is missing fails its check, as tests/lib.sh says (installed
# with apt-get when run as root; with TOLVANE_SKIP_MISSING=1 the checks that
# need it are skipped). With TOLVANE_WERROR=1 (test.sh), warnings are errors.
#
# Build products are kept in build/platforms, the wine prefix in a folder of
# this user's under the temporary directory, one per checkout; the first run
# creates it (some 15 s).
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tests/lib.sh
. tests/lib.sh

build=$PWD/build/platforms
fixtures=$PWD/tests/viewer
source_fixtures=$PWD/tests/source_mode/fixtures
from_thiserror_fixtures=$PWD/tests/from_thiserror
werror=${TOLVANE_WERROR:-0}
mkdir -p "$build"

# --- The crate with each compiler ------------------------------------------

target=${CARGO_TARGET_DIR:-$PWD/target}/platforms
host=$(rustc -vV | sed -n 's/^host: //p')
# Whichever of these is set would win over CXX and CXXFLAGS (cxx_build/).
unset "HOST_CXX" "HOST_CXXFLAGS"
unset "CXX_$host" "CXX_${host//-/_}" "CXXFLAGS_$host" "CXXFLAGS_${host//-/_}"

# derive_with LABEL CXX CXXFLAGS EXPECTED_COMPILER: builds the errors example,
# whose derives run in rustc, with CXX (empty: the default compiler) and
# CXXFLAGS, checks from its .comment section that the core's archive was
# compiled by EXPECTED_COMPILER (a pattern; empty: any), and runs the example
# against examples/errors.stdout.
derive_with() {
  local label=$1 cxx=$2 cxxflags=$3 compiler=$4
  local log="$build/cargo.json" out_dir archive set_cxx=(-u CXX)
  [ -z "$cxx" ] || set_cxx=("CXX=$cxx")
  if ! env "${set_cxx[@]}" CXXFLAGS="$cxxflags" TOLVANE_WERROR="$werror" CARGO_TARGET_DIR="$target" \
      cargo build --offline --quiet --example errors --message-format=json >"$log"; then
    say "$label: the crate does not build"
    return 1
  fi
  out_dir=$(sed -n 's/.*"reason":"build-script-executed".*"out_dir":"\([^"]*\/tolvane-[0-9a-f]*\/out\)".*/\1/p' "$log")
  archive=$(find "$out_dir" -maxdepth 1 -name '*.a' | head -1)
  if [ -n "$compiler" ] && ! readelf -p .comment "$archive" 2>/dev/null | grep -q "$compiler"; then
    say "$label: the core in $archive was not compiled by $compiler:"
    readelf -p .comment "$archive" | sed -n 's/^ *\[ *[0-9a-f]*\] *//p' | sort -u >&2
    return 1
  fi
  if ! diff -u examples/errors.stdout <("$target/debug/examples/errors"); then
    say "$label: examples/errors printed something else than examples/errors.stdout"
    return 1
  fi
  say "$label: built, derived, and ran as recorded"
}

status=0  # a failed check is reported, and the others still run
start=$SECONDS
for cxx in g++-11 g++-12 clang++-13 clang++-14 clang++-15 clang++-16; do
  version=${cxx##*-}
  case $cxx in
    g++-*) package=$cxx compiler="GCC: .*) $version\." ;;
    clang++-*) package=clang-$version compiler="clang version $version\." ;;
  esac
  have "$cxx" "$package" || continue
  derive_with "$cxx" "$cxx" "" "$compiler" || status=1
done
# Some distributions set this for every C++ build; it comes after our flags.
derive_with "CXXFLAGS=-std=c++17" "" "-std=c++17" "" || status=1
# Flags meant for a user's own C++ that a library the compiler loads cannot
# have: the build turns them off for the core, which still builds and loads.
derive_with "CXXFLAGS=-flto with g++" "g++" "-flto" "" || status=1
derive_with "CXXFLAGS=-fsanitize=address" "" "-fsanitize=address" "" || status=1
say "compilers: $((SECONDS - start)) s"

# --- The viewer on Windows ---------------------------------------------------

mingw=x86_64-w64-mingw32-g++-posix
mingw_cc=x86_64-w64-mingw32-gcc-posix
mingw_package=g++-mingw-w64-x86-64-posix
if ! { have "$mingw" "$mingw_package" && have "$mingw_cc" "$mingw_package" &&
       have wine wine wine64 && have wineboot wine wine64 && have wineserver wine wine64; }; then
  say "skipped: the viewer on Windows"
  exit $status
fi


# run_fixtures EXE LABEL: every viewer fixture, run with EXE under wine.
run_fixtures() {
  local exe=$1 label=$2 out="$build/fixtures/${2%% *}"
  local cases
  mkdir -p "$out"
  cases=$(find "$fixtures" -maxdepth 1 \( -name '*.rs' -o -name '*.args' \) -printf '%f\n' |
          sed 's/\.[a-z]*$//' | sort -u)
  if ! xargs -P "$jobs" -I{} cmake -DEMULATOR=wine -DWINDOWS_PATHS=ON -DEXPAND="$exe" \
      -DFIXTURES="$fixtures" -DCASE={} -DOUT="$out" -P "$fixtures/run.cmake" <<<"$cases"; then
    say "$label: the Windows viewer prints something else than the Linux one (above)"
    return 1
  fi
  say "$label: $(wc -l <<<"$cases") viewer fixtures under wine print what the Linux build does"
  # Source mode rewrites files: each fixture's --check, --write and second
  # --write as on Linux (CRLF files kept so, the new text renamed over the old).
  cases=$(find "$source_fixtures" -maxdepth 1 -name '*.before.rs' -printf '%f\n' | sed 's/\.before\.rs$//' | sort)
  if ! xargs -P "$jobs" -I{} cmake -DEMULATOR=wine -DEXPAND="$exe" -DFIXTURES="$source_fixtures" \
      -DCASE={} -DOUT="$out" -P "$source_fixtures/run.cmake" <<<"$cases"; then
    say "$label: source mode under wine does something else than on Linux (above)"
    return 1
  fi
  say "$label: $(wc -l <<<"$cases") source-mode fixtures under wine do what the Linux build does"
  # --from-thiserror rewrites files too: each fixture's dry run, run and
  # second run as on Linux.
  cases=$(find "$from_thiserror_fixtures" -maxdepth 1 -name '*.before.rs' -printf '%f\n' |
          sed 's/\.before\.rs$//' | sort)
  if ! xargs -P "$jobs" -I{} cmake -DEMULATOR=wine -DEXPAND="$exe" -DFIXTURES="$from_thiserror_fixtures" \
      -DCASE={} -DOUT="$out" -P "$from_thiserror_fixtures/run.cmake" <<<"$cases"; then
    say "$label: --from-thiserror under wine does something else than on Linux (above)"
    return 1
  fi
  say "$label: $(wc -l <<<"$cases") --from-thiserror fixtures under wine do what the Linux build does"
}

start=$SECONDS
mingw_build=$build/mingw
werror_option=OFF
[ "$werror" != 1 ] || werror_option=ON
if ! cmake -S . -B "$mingw_build" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER="$mingw" \
       -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_EXE_LINKER_FLAGS=-static -DTOLVANE_TESTS=OFF \
       -DTOLVANE_WERROR="$werror_option" >/dev/null ||
   ! cmake --build "$mingw_build" -j "$jobs" --target tolvane-expand; then
  say "MinGW-w64: the viewer does not compile for Windows (above)"
  exit 1
fi
cp "$mingw_build/viewer/tolvane-expand.exe" "$build/tolvane-expand.exe"
say "MinGW-w64 build: $((SECONDS - start)) s"

# Not in the checkout: a prefix's drive Z: is a link to /, through which
# anything that walks the tree (cargo, looking for changed files) would walk
# the whole file system.
WINEPREFIX=${TMPDIR:-/tmp}/tolvane-wine-$(id -u)-$(cksum <<<"$PWD" | cut -d' ' -f1)
[ -e "$WINEPREFIX" ] || mkdir -m 700 "$WINEPREFIX"
if [ -L "$WINEPREFIX" ] || [ ! -O "$WINEPREFIX" ]; then
  say "$WINEPREFIX is not this user's; remove it, or set TMPDIR"
  exit 1
fi
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating a wine prefix in $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
# One server for the whole run: left to itself, wineserver exits a moment
# after its last client, and a fixture that starts just then loses its
# connection ("recvmsg: Connection reset by peer") and fails at random.
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT

start=$SECONDS
run_fixtures "$build/tolvane-expand.exe" "MinGW-w64 core" || status=1

# The core compiled for the MSVC target with the build script's flags: no C
# runtime chosen (/Zl), none of the C++ runtime (no exceptions, no RTTI), and
# /GS's stack cookie, which tests/platforms/security_cookie.c supplies here.
# Debian keeps clang-cl off PATH, in LLVM's own bin directory (clang-tools).
clang_cl=$(command -v clang-cl || printf '%s\n' /usr/lib/llvm-*/bin/clang-cl | sort -V | tail -1)
[ -x "$clang_cl" ] || clang_cl=/usr/lib/llvm-14/bin/clang-cl
llvm_lib=$(dirname "$clang_cl")/llvm-lib
case $clang_cl in
  /usr/lib/llvm-*) llvm=${clang_cl#/usr/lib/llvm-} && llvm=-${llvm%%/*} ;;
  *) llvm= ;;
esac
if ! { have "$clang_cl" "clang-tools$llvm" && have "$llvm_lib" "llvm$llvm"; }; then
  say "skipped: the core compiled as cl.exe would"
  exit $status
fi
cl_objects=$build/clang-cl
rm -rf "$cl_objects"
mkdir -p "$cl_objects"
cl_warnings=("${warnings_cl[@]}")
warnings=("${warnings_gnu[@]}")
if [ "$werror" = 1 ]; then
  cl_warnings+=(/WX)
  warnings+=(-Werror)
fi
# Each source of the core, $jobs at a time (clang-cl takes -c and -o as cl
# takes /c and /Fo).
sources=$(find core/src -name '*.cpp' | sort)
for source in $sources; do mkdir -p "$cl_objects/$(dirname "$source")"; done
if xargs -P "$jobs" -I{} "$clang_cl" --target=x86_64-pc-windows-msvc /O1 "${core_cl[@]}" \
     "${cl_warnings[@]}" -Icore/include -c {} -o "$cl_objects/{}.obj" <<<"$sources"; then
  # shellcheck disable=SC2046 # one word per object
  "$llvm_lib" /nologo /out:"$build/tolvane_core.lib" $(find "$cl_objects" -name '*.obj' | sort)
  "$mingw_cc" -std=c11 -O1 "${warnings[@]}" -c tests/platforms/security_cookie.c \
    -o "$build/security_cookie.o"
  # The derive crosses by the C ABI alone, but the host library also calls
  # the core's text rules as C++ functions, whose names cl's ABI spells
  # otherwise: the linker takes them from the MinGW build's core, after
  # the clang-cl one has given it every extern "C" function (none of the
  # text rules is one).
  # shellcheck disable=SC2046 # one word per object
  "$mingw" -static $(find "$mingw_build/viewer/CMakeFiles/tolvane-expand.dir" -name '*.obj' | sort) \
    "$mingw_build/libtolvane_host.a" "$build/tolvane_core.lib" "$mingw_build/libtolvane_core.a" \
    "$build/security_cookie.o" -o "$build/tolvane-expand-msvc-core.exe"
  run_fixtures "$build/tolvane-expand-msvc-core.exe" "clang-cl core" || status=1
else
  say "clang-cl: the core does not compile for the MSVC target (above)"
  status=1
fi
say "Windows fixtures: $((SECONDS - start)) s"
exit $status
