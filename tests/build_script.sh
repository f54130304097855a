#!/usr/bin/env bash
# The build script (build.rs with cxx_build/) run as cargo runs it, with
# the environment cargo gives it on Windows (MSVC), macOS and Linux, on the
# real core: cl's dialect through clang-cl and llvm-lib, cl.exe found the
# ways Windows offers it, the flags (core/flags.txt's) and link lines of
# each dialect, archives that need nothing but C functions,
# the warning set, as errors, with TOLVANE_WERROR=1 alone (not CI=true),
# the units of core/unity, the user's flags (after ours, but not where they
# cannot work), sccache from RUSTC_WRAPPER, a ccache that serves another
# checkout, and the messages for a missing compiler, a standard older than
# C++17 and objects made for another machine.
#
# Each run starts from an empty environment plus what cargo would set, so
# the caller's CXX, CXXFLAGS or CI do not leak in. The tools come from
# Debian's clang, clang-tools-14, llvm, g++ and ccache (installed with
# apt-get when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/lib.sh
. tests/lib.sh

clang_cl=/usr/lib/llvm-14/bin/clang-cl
need "$clang_cl" clang-tools-14
for tool in llvm-lib llvm-nm llvm-readobj llvm-objdump llvm-ar; do need "$tool" llvm; done
need clang clang
need clang++ clang
need g++ g++
need c++ g++
need ccache ccache

work="${CARGO_TARGET_DIR:-$PWD/target}/build-script"
rm -rf "$work"
mkdir -p "$work/bin"
# --cfg test: with the search for cl.exe, which only Windows compiles.
rustc --edition 2021 --crate-name build_script_build --cfg test -o "$work/build-script" build.rs

# Compiler wrappers by ccache's and sccache's names (which the build script
# looks through) that record each command line, one per line, in $COMMANDS.
# shellcheck disable=SC2016 # the wrappers expand $* and $COMMANDS
for wrapper in ccache sccache; do
  printf '#!/bin/sh\necho "%s $*" >>"$COMMANDS"\nexec "$@"\n' "$wrapper" >"$work/bin/$wrapper"
  chmod +x "$work/bin/$wrapper"
done

# on TRIPLE [RUSTC-FLAG...]: the variables cargo gives the build script of
# a crate built for TRIPLE (on the machine of that triple), into $platform;
# the CARGO_CFG_* ones from rustc's cfg values, as cargo takes them.
on() {
  local triple=$1
  shift
  platform=(HOST="$triple" TARGET="$triple" NUM_JOBS=2 OPT_LEVEL=0 DEBUG=true PROFILE=debug
    CARGO_MANIFEST_DIR="$PWD" CARGO_PKG_NAME=tolvane RUSTC=rustc)
  mapfile -t -O "${#platform[@]}" platform < <(rustc --print cfg --target "$triple" "$@" | awk -F'"' '
    { name = toupper($1); sub(/=$/, "", name); gsub(/-/, "_", name)
      if (name in value) value[name] = value[name] "," $2; else value[name] = $2 }
    END { for (name in value) print "CARGO_CFG_" name "=" value[name] }')
}

# run NAME VAR=VALUE...: runs the build script on $platform with the given
# variables, in the package directory $package (the checkout by default).
# Its output goes to $work/NAME/, OUT_DIR is $out, the compile commands a
# wrapper in CXX saw are in $commands, its exit status is $status.
package=$PWD
run() {
  local name=$1
  shift
  dir=$work/$name
  out=$dir/out
  commands=$dir/commands
  mkdir -p "$out"
  : >"$commands"
  status=0
  (cd "$package" && env -i PATH="$PATH" HOME="$HOME" COMMANDS="$commands" "${platform[@]}" OUT_DIR="$out" "$@" \
    "$work/build-script") >"$dir/stdout" 2>"$dir/stderr" || status=$?
}

# The last run failed to build: say so with its output, and end.
broken() {
  cat "$dir/stderr" >&2
  say "$(basename "$dir"): $*"
  exit 1
}
succeeded() { [ "$status" = 0 ] || broken "the build script failed"; }

# failed_saying TEXT...: the last run failed with a message holding each TEXT.
failed_saying() {
  [ "$status" != 0 ] || broken "the build script succeeded; it should have failed"
  for text in "$@"; do
    grep -qF -- "$text" "$dir/stderr" || broken "its message does not say \`$text\`"
  done
}

# links LIBRARY-LINE...: the last run printed exactly these link lines
# after the search path.
links() {
  local want
  want=$(printf '%s\n' "cargo:rustc-link-search=native=$out" "$@")
  [ "$(grep '^cargo:rustc-link' "$dir/stdout")" = "$want" ] ||
    broken "its link lines are not"$'\n'"$want"$'\n'"but"$'\n'"$(grep '^cargo:rustc-link' "$dir/stdout")"
}

# flags WORD...: every compile of the last run passed each WORD ("!WORD":
# none passed it).
flags() {
  [ -s "$commands" ] || broken "no compile went through the ccache in CXX"
  local line word
  while read -r line; do
    for word in "$@"; do
      case " $line " in
        *" ${word#!} "*) [ "${word:0:1}" != "!" ] || broken "it passed ${word#!}: $line" ;;
        *) [ "${word:0:1}" = "!" ] || broken "it did not pass $word: $line" ;;
      esac
    done
  done <"$commands"
}

# user_flags_last FLAG NEXT: the user's FLAG came right before NEXT (the
# compile, or the flags that must come after the user's), after every flag
# of ours.
user_flags_last() {
  grep -qvF -- "$1 $2 " "$commands" || return 0
  broken "CXXFLAGS ($1) did not come last, before $2: $(grep -vF -- "$1 $2 " "$commands" | head -1)"
}

# units WORD...: the last run compiled these units of core/unity into its
# objects 0, 1, ... (the order of the archive), each with its optimisation
# (UNIT:-O0; UNIT:/Od for cl): the first on its line,
# which comes before the user's flags.
units() {
  local want got
  want=$(printf '%s\n' "$@")
  got=$(awk '{ o = ""; u = ""; n = ""
    for (i = 1; i <= NF; i++) {
      if (o == "" && $i ~ /^[-\/]O[0g1d]$/) o = $i
      if (match($i, /core\/unity\/[a-z]+\.cpp/)) u = substr($i, RSTART + 11, RLENGTH - 15)
      if (match($i, /\/[0-9]+\.o(bj)?$/)) n = substr($i, RSTART + 1) + 0
    }
    print n, u ":" o }' "$commands" | sort -n | cut -d' ' -f2)
  [ "$got" = "$want" ] || broken "it compiled"$'\n'"$got"$'\n'"and not"$'\n'"$want"
}

# The build script's own rerun-if-changed lines: its files and the core's
# directories, not each file in them.
reruns() {
  local want
  want=$(printf 'cargo:rerun-if-changed=%s\n' build.rs cxx_build core/src core/include core/unity)
  [ "$(grep '^cargo:rerun-if-changed=' "$dir/stdout")" = "$want" ] ||
    broken "its rerun-if-changed lines are not"$'\n'"$want"
}

# The symbols of LIBRARY, one per line: "defined" ones, or "undefined" ones
# that no member defines.
symbols() {
  local kind=$1 library=$2
  members() { llvm-nm --"$1"-only --format=just-symbols "$library" | grep -v -e ':$' -e '^$' | sort -u; }
  if [ "$kind" = defined ]; then
    members defined
  else
    comm -23 <(members undefined) <(members defined)
  fi
}

# imports_only_c LIBRARY [SYMBOL...]: LIBRARY needs nothing but the C
# functions the core declares (and SYMBOL...): the core's flags make it
# freestanding, with nothing of the C++ runtime (exceptions, RTTI).
imports_only_c() {
  local library=$1 allowed other
  shift
  allowed=$(printf '|%s' malloc free memcpy memmove memcmp memset "$@")
  other=$(symbols undefined "$library" | grep -vxE "${allowed:1}" || true)
  [ -z "$other" ] || broken "$(basename "$library") needs more than the C functions:"$'\n'"$other"
}

# The units of core/unity: the four that include sources hold each source
# of core/src once, and so do the two halves, which include those four;
# build.rs names every unit.
sources() { # UNIT...: the sources of core/src the units include, one per line
  local unit line
  for unit; do
    while read -r line; do
      case $line in
        '#include "../src/'*) line=${line#*../src/} && echo "core/src/${line%\"}" ;;
        '#include "machine.hpp"') ;;
        '#include "'*) line=${line#*\"} && sources "core/unity/${line%\"}" ;;
      esac
    done <"$unit"
  done
}
all=$(find core/src -name '*.cpp' | sort)
for layout in "tape syntax messages emit" "read write"; do
  # shellcheck disable=SC2046,SC2086 # one word per unit
  included=$(sources $(printf 'core/unity/%s.cpp ' $layout) | sort)
  [ "$included" = "$all" ] ||
    { say "core/unity/{${layout// /,}}.cpp do not include each source of core/src once:"; diff <(echo "$included") <(echo "$all") >&2; exit 1; }
done
for unit in core/unity/*.cpp; do
  grep -qF "\"$unit\"" build.rs || { say "build.rs does not compile $unit"; exit 1; }
done

# Runs that check how the script finds and drives a compiler, not what the
# compiler makes of the core, keep optimisation off in CXXFLAGS (which come
# last) whatever the units' own.
quick_cl=/Od quick_gnu=-O0

# --- cl's dialect: clang-cl and llvm-lib with the environment of
# x86_64-pc-windows-msvc; the warnings of /W4 are errors, as in our CI.
on x86_64-pc-windows-msvc
run msvc CXX="$clang_cl --target=x86_64-pc-windows-msvc" AR=llvm-lib TOLVANE_WERROR=1
succeeded
links cargo:rustc-link-lib=static=tolvane_core
reruns
lib=$out/tolvane_core.lib
[ -f "$lib" ] || broken "it made no tolvane_core.lib"
llvm-readobj --file-headers "$lib" | grep -q 'Format: COFF-x86-64' || broken "tolvane_core.lib holds no x86-64 COFF object"
# /Zl: no object names a C runtime library; the one Rust links serves.
if LC_ALL=C grep -qai 'defaultlib' "$lib"; then broken "an object of tolvane_core.lib names a default library"; fi
for symbol in tolvane_derive tolvane_derive_error tolvane_free; do
  symbols defined "$lib" | grep -qx "$symbol" || broken "tolvane_core.lib does not define $symbol"
done
# The stack cookie of /GS, which every MSVC C runtime has.
imports_only_c "$lib" __security_cookie __security_check_cookie

# The command lines of cl's dialect, through a wrapper, with llvm-lib found
# beside clang-cl (no AR); the C runtime follows crt-static, the warnings
# (as errors) only with TOLVANE_WERROR=1.
cl_flags=("${core_cl[@]}" /c /Icore/include /DTOLVANE_BUILD_MACHINE_x86_64)
run msvc-flags CXX="$work/bin/ccache $clang_cl --target=x86_64-pc-windows-msvc" CXXFLAGS="$quick_cl /DUSER_FLAG" CI=true
succeeded
flags "${cl_flags[@]}" /MD '!/MT' '!/W4' '!/WX' /DUSER_FLAG
units read:/Od write:/Od
user_flags_last /DUSER_FLAG /c
[ -f "$out/tolvane_core.lib" ] || broken "it made no tolvane_core.lib with the llvm-lib beside clang-cl"
# A GCC-style compiler for MSVC keeps its own dialect; the archive is still
# MSVC's, made by the llvm-lib beside clang++.
run msvc-gnu CXX="$work/bin/ccache clang++ --target=x86_64-pc-windows-msvc" CXXFLAGS=$quick_gnu
succeeded
flags "${core_gnu[@]}" '!-fPIC' '!/c'
llvm-readobj --file-headers "$out/tolvane_core.lib" | grep -q 'Format: COFF-x86-64' ||
  broken "it made no tolvane_core.lib of x86-64 COFF objects"
on x86_64-pc-windows-msvc -C target-feature=+crt-static
run msvc-crt-static CXX="$work/bin/ccache $clang_cl --target=x86_64-pc-windows-msvc" TOLVANE_WERROR=1 \
  CXXFLAGS=$quick_cl
succeeded
flags "${cl_flags[@]}" "${warnings_cl[@]}" /MT '!/MD' /WX

# --- cl.exe found without CXX: in a developer prompt's VCToolsInstallDir,
# on PATH, through vswhere.exe. Each place holds a cl.exe and a lib.exe
# (clang-cl and llvm-lib) that record that they ran.
# shellcheck disable=SC2016 # the scripts expand $0, $@ and $COMMANDS
fake_tools() { # DIR: cl.exe and lib.exe in DIR
  mkdir -p "$1"
  printf '#!/bin/sh\necho "$0" >>"$COMMANDS"\nexec %s --target=x86_64-pc-windows-msvc "$@"\n' "$clang_cl" >"$1/cl.exe"
  printf '#!/bin/sh\necho "$0" >>"$COMMANDS"\nexec llvm-lib "$@"\n' >"$1/lib.exe"
  chmod +x "$1/cl.exe" "$1/lib.exe"
}
vs=$work/visual-studio
fake_tools "$vs/prompt/bin/HostX64/x64"
fake_tools "$vs/path"
fake_tools "$vs/installed/VC/Tools/MSVC/14.99.1/bin/HostX64/x64"
mkdir -p "$vs/installed/VC/Auxiliary/Build" "$vs/x86/Microsoft Visual Studio/Installer"
echo 14.99.1 >"$vs/installed/VC/Auxiliary/Build/Microsoft.VCToolsVersion.default.txt"
printf '#!/bin/sh\n[ "$*" = "-latest -products * -requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath" ] && echo %s\n' \
  "$vs/installed" >"$vs/x86/Microsoft Visual Studio/Installer/vswhere.exe"
chmod +x "$vs/x86/Microsoft Visual Studio/Installer/vswhere.exe"
on x86_64-pc-windows-msvc
# found NAME DIR VAR=VALUE...: the build with these variables ran the cl.exe
# and lib.exe in $vs/DIR.
found() {
  local name=$1 found=$vs/$2
  shift 2
  run "cl-$name" CXXFLAGS=$quick_cl "$@"
  succeeded
  [ "$(sort -u "$commands")" = "$(printf '%s\n' "$found/cl.exe" "$found/lib.exe")" ] ||
    broken "the build did not use cl.exe and lib.exe in $found, but: $(sort -u "$commands")"
  links cargo:rustc-link-lib=static=tolvane_core
}
found prompt prompt/bin/HostX64/x64 VCToolsInstallDir="$vs/prompt/" PATH="$vs/path:$PATH" "ProgramFiles(x86)=$vs/x86"
found path path PATH="$vs/path:$PATH" "ProgramFiles(x86)=$vs/x86"
found vswhere installed/VC/Tools/MSVC/14.99.1/bin/HostX64/x64 "ProgramFiles(x86)=$vs/x86"

# --- The GNU dialect, on this machine.
host=$(rustc -vV | sed -n 's/^host: //p')
on "$host"

# One job: the two halves of the core, one after the other, from paths
# relative to the package (which a compiler cache can share between
# checkouts); warnings are errors, as in our CI.
run one-job NUM_JOBS=1 TOLVANE_WERROR=1 CXX="$work/bin/ccache c++"
succeeded
links cargo:rustc-link-lib=static=tolvane_core
reruns
units read:-O0 write:-O0
imports_only_c "$out/libtolvane_core.a"
flags "${core_gnu[@]}" "${warnings_gnu[@]}" -fPIC -Werror -Icore/include -DTOLVANE_BUILD_MACHINE_x86_64 \
  -fno-lto -fno-sanitize=all
# The object goes to OUT_DIR, which a cache does not hash; nothing else may
# name a directory.
if sed 's/ -o [^ ]*$//' "$commands" | grep -F -- "$PWD"; then broken "a compile named the checkout's path (above)"; fi

# The default ar of Linux loads no linker plugin (GNU ar would load every
# one installed, LLVM's too, which takes longer than archiving); an ar that
# refuses the option is run again without it.
mkdir -p "$work/old-ar"
# shellcheck disable=SC2016 # the script expands $* and $COMMANDS
printf '#!/bin/sh\necho "ar $*" >>"$COMMANDS"\ncase " $* " in *" --plugin "*) exit 1 ;; esac\nexec /usr/bin/ar "$@"\n' \
  >"$work/old-ar/ar"
chmod +x "$work/old-ar/ar"
run ar-without-plugins PATH="$work/old-ar:$PATH" CXXFLAGS=$quick_gnu
succeeded
[ "$(grep '^ar ' "$commands" | sed 's| /.*||')" = "$(printf '%s\n' 'ar --plugin' 'ar crs')" ] ||
  broken "it did not ask ar for no plugins first, then without: $(grep '^ar ' "$commands")"
[ -f "$out/libtolvane_core.a" ] || broken "it made no libtolvane_core.a with an ar that refuses --plugin"

# Four jobs or more: four units.
run four-jobs NUM_JOBS=4 CXX="$work/bin/ccache c++"
succeeded
units tape:-O0 syntax:-O0 messages:-O0 emit:-O0
imports_only_c "$out/libtolvane_core.a"
# A user's build compiles no warning of ours: cargo shows none of them.
flags "${core_gnu[@]}" -fPIC "${warnings_gnu[@]/#/!}" '!-Werror'
run three-jobs NUM_JOBS=3 CXX="$work/bin/ccache c++" CXXFLAGS=$quick_gnu
succeeded
units read:-O0 write:-O0

# CI=true adds neither our warnings nor -Werror, which TOLVANE_WERROR=1
# alone adds; the user's CXXFLAGS, their warnings too, come last. clang
# warns on every GCC-only warning flag, so its build surely has a warning.
run ci-g++ CI=true CXX="$work/bin/ccache g++" CXXFLAGS="-O2 -Wsign-conversion -Wnull-dereference"
succeeded
flags '!-Werror' -Wnull-dereference
user_flags_last -Wnull-dereference -fno-lto
# What cannot work in a library the compiler loads is turned off after the
# user's flags: link-time optimisation and sanitizers.
user_flags_last "-fno-lto -fno-sanitize=all" -c
run ci-clang CI=true CXX="$work/bin/ccache clang++" CXXFLAGS="$quick_gnu -Wsign-conversion -Wnull-dereference -Wduplicated-branches"
succeeded
flags '!-Werror'
grep -q "unknown warning option '-Wduplicated-branches'" "$dir/stderr" || broken "clang did not warn of -Wduplicated-branches"
run werror-clang CI=true TOLVANE_WERROR=1 CXX=clang++ CXXFLAGS=-Wduplicated-branches
failed_saying "unknown warning option '-Wduplicated-branches'" "failed"

# A procedural macro runs on the host: the host's variables win over CXX
# (and CXXFLAGS), the most specific first.
run host-cxx HOST_CXX="$work/bin/ccache c++" CXX=/nonexistent/c++ \
  HOST_CXXFLAGS="$quick_gnu -DHOST_FLAG" CXXFLAGS=-DTARGET_FLAG
succeeded
flags -DHOST_FLAG '!-DTARGET_FLAG'
run cxx-for-host "CXX_$host=$work/bin/ccache c++" HOST_CXX=/nonexistent/c++ CXXFLAGS=$quick_gnu
succeeded
flags "$quick_gnu"
run cxx-for-host-underscores "CXX_${host//-/_}=$work/bin/ccache c++" HOST_CXX=/nonexistent/c++ \
  CXXFLAGS=$quick_gnu
succeeded
flags "$quick_gnu"

# sccache as RUSTC_WRAPPER wraps the C++ compiles too, unless CXX has a
# wrapper of its own.
run sccache RUSTC_WRAPPER="$work/bin/sccache" CXXFLAGS=$quick_gnu
succeeded
flags sccache
run sccache-and-ccache RUSTC_WRAPPER="$work/bin/sccache" CXX="$work/bin/ccache c++" CXXFLAGS=$quick_gnu
succeeded
flags ccache '!sccache'

# Debian's ccache serves a second checkout of the same version, in another
# directory and with another OUT_DIR, what it compiled for the first.
copy=$work/checkout
mkdir -p "$copy/core"
cp -r core/src core/include core/unity "$copy/core"
cache=$work/ccache
run ccache-first CXX="ccache c++" CCACHE_DIR="$cache" CXXFLAGS=$quick_gnu
succeeded
package=$copy
run ccache-other-checkout CXX="ccache c++" CCACHE_DIR="$cache" CXXFLAGS=$quick_gnu
package=$PWD
succeeded
hits=$(CCACHE_DIR=$cache ccache --print-stats | sed -n 's/^direct_cache_hit\t//p')
[ "$hits" = 2 ] || broken "ccache served $hits of the 2 units to another checkout"

# A standard older than the core's, in the user's flags: one line that
# says so, before any compile.
run old-standard CXX="$work/bin/ccache g++" CXXFLAGS="-O0 -std=c++11"
failed_saying "needs C++17 or later" "CXXFLAGS has \`-std=c++11\`" "remove it from CXXFLAGS"
[ ! -s "$commands" ] || broken "it compiled with -std=c++11"
run old-standard-host CXX="$work/bin/ccache g++" HOST_CXXFLAGS="-std=gnu++14"
failed_saying "needs C++17 or later" "HOST_CXXFLAGS has \`-std=gnu++14\`"
run new-standard CXX="$work/bin/ccache g++" CXXFLAGS="-O0 -std=c++11 -std=gnu++20"
succeeded

# No compiler: what to install and that CXX names one; when CXX named the
# one that is missing, to correct CXX; on MSVC after looking for cl.exe
# where Windows keeps it.
mkdir -p "$work/empty-path"
run no-compiler PATH="$work/empty-path"
failed_saying "needs a C++17 compiler" "\`c++\`" "g++" "gcc-c++" "xcode-select --install" \
  "Visual Studio Build Tools with the C++ workload" "set CXX"
run no-such-cxx CXX=/nonexistent/c++
failed_saying "needs a C++17 compiler" "/nonexistent/c++" "CXX=\"/nonexistent/c++\"" "correct CXX"
if grep -qF "set CXX" "$dir/stderr"; then broken "it advises setting CXX, which names the missing compiler"; fi
on x86_64-pc-windows-msvc
run no-cl PATH=/usr/bin:/bin
failed_saying "needs a C++17 compiler" "cl.exe" "VCToolsInstallDir" "vswhere.exe" "Visual Studio Build Tools" "set CXX"

# Objects for another machine than the build machine: ELF, COFF, Mach-O.
# wrong_arch TRIPLE MADE QUICK COMPILER...: on TRIPLE's machine, COMPILER
# (with the flag QUICK) makes objects for MADE, and the build script says
# what to do.
wrong_arch() {
  local triple=$1 made=$2 quick=$3
  shift 3
  on "$triple"
  run "wrong-arch-$made-on-$triple" CXX="$*" CXXFLAGS="$quick"
  failed_saying "does not make code for x86_64, the machine this build is for" \
    "A procedural macro runs on the build machine" "HOST_CXX (and HOST_CXXFLAGS)"
}
wrong_arch x86_64-unknown-linux-gnu aarch64 $quick_gnu clang --target=aarch64-linux-gnu
wrong_arch x86_64-pc-windows-msvc aarch64 $quick_cl "$clang_cl" --target=aarch64-pc-windows-msvc
wrong_arch x86_64-apple-darwin aarch64 $quick_gnu clang --target=arm64-apple-darwin

# macOS: the deployment target reaches the compiler; the core links no
# C++ runtime there either (Apple's clang is not here: clang for an Apple
# target makes the same objects, and the core needs no SDK).
on x86_64-apple-darwin
run macos CXX="$work/bin/ccache clang++ --target=x86_64-apple-darwin" AR=llvm-ar MACOSX_DEPLOYMENT_TARGET=10.14 \
  CXXFLAGS=$quick_gnu
succeeded
links cargo:rustc-link-lib=static=tolvane_core
flags -mmacosx-version-min=10.14
llvm-objdump --macho --private-headers "$out"/0.o | grep -qE '^ *(minos|version) 10\.14$' ||
  broken "the object is not for macOS 10.14"
