#!/usr/bin/env python3
"""What each compile of the C++ core costs: CPU time and the code emitted.

For a checkout of tolvane, with the flags the build script gives the
compiler (read from build.rs and cxx_build/mod.rs), compiles

  - each translation unit that build.rs names (core/unity/*.cpp), at the
    optimisation build.rs gives it (`optimised: true` is -Og);
  - each source of the core (core/src/*.cpp) alone, at -O0 and at -Og;
  - an empty unit: what any compile costs;

with g++ and with clang++, and prints one table per compiler: the best of
the rounds' CPU times (user + system of the compiler's whole process tree:
driver, compiler proper, assembler), the worst beside it; the code in the
object (the sizes of `.text` and of every other code section, `.text.*`,
that `size -A` lists); the functions it defines (`nm`). A layout's row sums
its units: the core's CPU at that layout, whose longest unit is the C++
core's wall time when the build has a job for each unit.

With --before DIR, the checkout in DIR is compiled in the same rounds, each
compile beside its twin (the order alternating round by round), and the
table shows both and the ratio after / before: of the best CPU times, with
the range of the per-round ratios; of the code sizes.

With --instructions, each compile also runs once under valgrind's callgrind
(every process of it), and the table adds the instructions it executed:
these do not depend on the machine's load, unlike CPU times. Slow (about 60
times a compile): with --only, a few units.

    python3 bench/unit_cost.py                              # this checkout, 3 rounds
    python3 bench/unit_cost.py --tolvane DIR --before BASE --rounds 5
    python3 bench/unit_cost.py --only units --instructions --compilers g++

Needs g++, clang++, binutils' size and nm (and valgrind for --instructions).
Objects go to bench/target/unit-cost/.
"""

import argparse
import os
import platform
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import run  # noqa: E402

STRINGS = re.compile(r'"([^"]*)"')
UNIT = re.compile(r'Unit\s*\{\s*path:\s*"([^"]+)",\s*optimised:\s*(true|false)\s*\}')
CODE_SECTION = re.compile(r"^\.text(\.|$)|^\.init$|^\.fini$")
# cargo's name of the build machine's architecture, for the unit's check of it.
CARGO_ARCH = {"amd64": "x86_64", "arm64": "aarch64", "i686": "x86", "i386": "x86"}


def rust_list(text, name, where):
    """The strings of the Rust list `NAME: ... = &[...]` or `NAME: &[...]`
    (a constant or a struct field) in TEXT."""
    m = (re.search(r"\bconst " + name + r"\b[^=\n]*=\s*&?\[(.*?)\]", text, re.S)
         or re.search(r"\b" + name + r":\s*&\[(.*?)\]", text, re.S))
    if not m:
        raise SystemExit(f"unit_cost.py: no list {name} in {where}: the build script changed; mend rust_list's reading")
    return STRINGS.findall(m.group(1))


class Build:
    """The build script's compile of one checkout: its units, each with its
    optimisation, and the flags before and after a unit's optimisation."""

    def __init__(self, checkout):
        self.checkout = checkout
        script = read(os.path.join(checkout, "build.rs"))
        helper = read(os.path.join(checkout, "cxx_build", "mod.rs"))
        optimisation = rust_list(helper, "GNU_OPTIMISED", "cxx_build/mod.rs")
        self.units = [(path, optimisation[flag == "true"]) for path, flag in UNIT.findall(script)]
        if not self.units:
            raise SystemExit(f"unit_cost.py: no `Unit {{ path, optimised }}` in {checkout}/build.rs")
        # The order of cxx_build::build: its flags, the library's, -fPIC (any
        # target but MSVC), -I, -D, the machine; then the unit's optimisation
        # and the flags that come last.
        for word in ("-fPIC", "TOLVANE_BUILD_MACHINE_"):
            if word not in helper:
                print(f"unit_cost.py: {word} no longer in cxx_build/mod.rs; the flags below may differ from a build's")
        arch = platform.machine().lower()
        self.first = (rust_list(helper, "GNU_FLAGS", "cxx_build/mod.rs") + language_flags(checkout, script)
                      + ["-fPIC"] + ["-I" + d for d in rust_list(script, "include", "build.rs")]
                      + ["-D" + d for d in rust_list(script, "defines", "build.rs")]
                      + ["-DTOLVANE_BUILD_MACHINE_" + CARGO_ARCH.get(arch, arch)])
        self.last = rust_list(helper, "GNU_LAST", "cxx_build/mod.rs")
        self.layouts = [[p for p, _ in UNIT.findall(layout)] for layout in layouts_of(script)]
        sources = os.path.join(checkout, "core", "src")
        self.sources = sorted("core/src/" + n for n in os.listdir(sources) if n.endswith(".cpp"))

    def command(self, compiler, source, opt, obj):
        return [compiler] + self.first + [opt] + self.last + ["-c", source, "-o", obj]


def language_flags(checkout, script):
    """build.rs's `gnu:` flags: a list, or `cxx_build::flag_set("NAME")`, the
    words of core/flags.txt's line `NAME: ...`."""
    m = re.search(r'\bgnu:\s*cxx_build::flag_set\("([^"]+)"\)', script)
    if not m:
        return rust_list(script, "gnu", "build.rs")
    for line in read(os.path.join(checkout, "core", "flags.txt")).splitlines():
        if line.startswith(m.group(1) + ":"):
            return line[len(m.group(1)) + 1:].split()
    raise SystemExit(f"unit_cost.py: no line {m.group(1)}: in {checkout}/core/flags.txt")


def layouts_of(script):
    """The text of each layout (`&[Unit {...}, ...]`) in build.rs."""
    m = re.search(r"layouts:\s*&\[(.*?)\],\s*\n\s*include", script, re.S)
    return re.findall(r"&\[(.*?)\]", m.group(1), re.S) if m else []


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def code_size(obj):
    """Bytes in OBJ's code sections, by `size -A`."""
    out = subprocess.run(["size", "-A", obj], stdout=subprocess.PIPE, check=True).stdout.decode()
    total = 0
    for line in out.splitlines():
        words = line.split()
        if len(words) >= 2 and CODE_SECTION.search(words[0]) and words[1].isdigit():
            total += int(words[1])
    return total


def functions(obj):
    """The functions OBJ defines, local, global and weak (inline ones)."""
    out = subprocess.run(["nm", "--defined-only", obj], stdout=subprocess.PIPE, check=True).stdout.decode()
    return sum(1 for line in out.splitlines() if line.split()[-2:-1] in (["T"], ["t"], ["W"]))


def instructions(cmd, cwd, scratch):
    """The instructions that CMD executes, every process of it, by callgrind."""
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    run.execute(["valgrind", "--tool=callgrind", "--trace-children=yes", "-q",
                 f"--callgrind-out-file={scratch}/cg.%p"] + cmd, cwd)
    total = 0
    for name in os.listdir(scratch):
        for line in read(os.path.join(scratch, name)).splitlines():
            if line.startswith("totals:"):
                total += int(line.split()[1])
    return total


class Compile:
    """One compile: what it is, and what the rounds measured."""

    def __init__(self, checkout, compiler, source, opt):
        self.checkout, self.compiler, self.source, self.opt = checkout, compiler, source, opt
        self.cpu, self.code, self.functions, self.instructions = [], 0, 0, 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tolvane", default=REPO, help="the checkout to measure (default: this one)")
    parser.add_argument("--before", metavar="DIR", help="a second checkout, measured beside the first")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--compilers", default="g++,clang++", help="comma-separated")
    parser.add_argument("--only", default="units,sources,empty",
                        help="comma-separated: units, sources, empty, or paths such as core/unity/hot.cpp")
    parser.add_argument("--instructions", action="store_true", help="count instructions with callgrind too")
    parser.add_argument("--out", default=os.path.join(HERE, "target", "unit-cost"))
    args = parser.parse_args()
    args.out = os.path.abspath(args.out)

    checkouts = [("after", os.path.abspath(args.tolvane))]
    if args.before:
        checkouts.insert(0, ("before", os.path.abspath(args.before)))
    builds = {name: Build(path) for name, path in checkouts}
    only = set(args.only.split(","))
    os.makedirs(args.out, exist_ok=True)
    empty = os.path.join(args.out, "empty.cpp")
    with open(empty, "w") as f:
        f.write("")

    # Rows: (label, optimisation), in the order shown; each row's compiles.
    rows = []
    for build in builds.values():
        wanted = []
        if "units" in only:
            wanted += build.units
        wanted += [(p, o) for p, o in build.units if p in only]
        for source in build.sources:
            if "sources" in only or source in only:
                wanted += [(source, "-O0"), (source, "-Og")]
        if "empty" in only:
            wanted.append(("an empty unit", "-O0"))
        rows += [row for row in wanted if row not in rows]
    compilers = args.compilers.split(",")
    compiles = {}
    for compiler in compilers:
        for row in rows:
            for name, build in builds.items():
                source, opt = row
                present = source == "an empty unit" or (source, opt) in build.units or (
                    source in build.sources)
                if present:
                    compiles[compiler, row, name] = Compile(build.checkout, compiler, source, opt)
    order = list(compiles.items())

    for r in range(args.rounds):
        for (compiler, (source, opt), name), c in order if r % 2 == 0 else reversed(order):
            obj = os.path.join(args.out, f"{name}-{compiler}-{source.replace('/', '_')}{opt}.o")
            path = empty if source == "an empty unit" else source
            cmd = builds[name].command(compiler, path, opt, obj)
            _, cpu, _, _ = run.execute(cmd, c.checkout)
            c.cpu.append(cpu)
            if r == 0:
                c.code, c.functions = code_size(obj), functions(obj)
                if args.instructions:
                    c.instructions = instructions(cmd, c.checkout, os.path.join(args.out, "callgrind"))

    print(f"{args.rounds} rounds, interleaved; CPU: best (worst) of the rounds, seconds; code: the object's "
          f"code sections, KB; " + (f"after: {checkouts[1][1]}, before: {checkouts[0][1]}" if args.before
                                    else f"checkout: {checkouts[0][1]}"))
    print("flags: " + " ".join(builds["after"].command("CXX", "FILE", "-O…", "FILE.o")[1:]))
    for compiler in compilers:
        version = run.version([compiler, "--version"]).splitlines()[0]
        print()
        print(version)
        print()
        print_table(compiler, rows, builds, compiles, args.before, args.instructions)


def print_table(compiler, rows, builds, compiles, compare, counted):
    names = ("before", "after") if compare else ("after",)
    figures = [("CPU (s)", lambda c: best(c.cpu)), ("code (KB)", lambda c: c.code / 1000),
               ("functions", lambda c: c.functions)]
    if counted:
        figures.append(("instructions (M)", lambda c: c.instructions / 1e6))
    head = ["unit", "-O"]
    for figure, _ in figures:
        head += [f"{figure}, {n}" for n in names] + ["after / before"] if compare else [figure]
    print("| " + " | ".join(head) + " |")
    print("|" + " --- |" * len(head))
    for row in rows:
        cells = [f"`{row[0]}`" if row[0] != "an empty unit" else row[0], row[1]]
        found = [compiles.get((compiler, row, n)) for n in names]
        for figure, value in figures:
            cells += [cell(figure, c, value) for c in found]
            if compare:
                cells.append(ratio(figure, found, value))
        print("| " + " | ".join(cells) + " |")
    for i in range(max(len(b.layouts) for b in builds.values())):
        totals = []
        for n in names:
            layout = builds[n].layouts[i] if i < len(builds[n].layouts) else []
            units = [u for u in builds[n].units if u[0] in layout]
            totals.append([compiles.get((compiler, u, n)) for u in units])
        if not all(totals) or any(None in t for t in totals):
            continue
        label = " + ".join(os.path.basename(u[0]) for u in builds[names[-1]].units if u[0] in builds[names[-1]].layouts[i])
        cells = [f"layout of {len(totals[-1])} units ({label}): total", ""]
        for figure, value in figures:
            sums = [sum(value(c) for c in t) for t in totals]
            cells += [number(figure, s) for s in sums]
            if compare:
                cells.append(f"{sums[1] / sums[0]:.2f}×" if sums[0] else "–")
        print("| " + " | ".join(cells) + " |")


def best(values):
    return min(values)


def number(figure, value):
    return f"{value:.3f}" if figure.startswith("CPU") else f"{value:.1f}" if "KB" in figure or "(M)" in figure \
        else f"{value:.0f}"


def cell(figure, c, value):
    if c is None:
        return "–"
    if figure.startswith("CPU"):
        return f"{best(c.cpu):.3f} ({max(c.cpu):.3f})"
    return number(figure, value(c))


def ratio(figure, found, value):
    before, after = found
    if before is None or after is None or not value(before):
        return "–"
    if figure.startswith("CPU"):
        rounds = sorted(a / b for a, b in zip(after.cpu, before.cpu))
        return f"{best(after.cpu) / best(before.cpu):.2f}× [{rounds[0]:.2f}–{rounds[-1]:.2f}]"
    return f"{value(after) / value(before):.2f}×"


if __name__ == "__main__":
    main()
