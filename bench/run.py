#!/usr/bin/env python3
"""Build-time benchmark of tolvane against hand-written impls, in one run.

Prints one table, side by side for the two flavours of bench/gen.py's crate:

  1. `cargo check` and `cargo build` of the N-item crate with the macro already
     built (the crate's src/lib.rs touched before each run; cargo's dev profile,
     so incremental, as a user's rebuild is);
  2. the cold `cargo build` of a one-item crate from an empty target directory,
     with all cores and with `-j 2`, against the same crate hand-written (no
     dependency at all);
  3. with the nightly toolchain, the compiler's macro-expansion pass alone
     (`-Z time-passes`, `macro_expand_crate`) for both flavours, and what
     tolvane adds per item.

When the viewer tolvane-expand is built (CMake), rows for a third crate are
added: the derive's output written out as source, with no macro to run,
against the hand-written crate. They separate what the generated code itself
costs the compiler from what running the macro costs.

Every figure is the median of interleaved rounds (A B, then B A, ...), with its
range; a ratio is the median of the per-round ratios, so a machine that drifts
between rounds moves both sides of a ratio together. Before timing, both
flavours' examples/all.rs run and must print the same lines.

    python3 bench/run.py                 # 2,000 items, 5 rounds
    python3 bench/run.py --items 500 --rounds 10
    python3 bench/run.py --only rebuild  # or cold, expand (comma-separated)

Uses only Python's standard library, cargo and (for 3) `cargo +nightly`.
Generated crates and target directories go to bench/target/ (ignored by git).
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen  # noqa: E402

FLAVOURS = ("derive", "hand")


def run(cmd, cwd, env=None, check=True):
    """Runs `cmd`; returns (wall seconds, stderr text)."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if check and proc.returncode != 0:
        sys.stderr.write(proc.stdout.decode(errors="replace") + proc.stderr.decode(errors="replace"))
        raise SystemExit(f"run.py: `{' '.join(cmd)}` failed in {cwd} ({proc.returncode})")
    return wall, proc.stderr.decode(errors="replace"), proc.stdout.decode(errors="replace")


def touch(path):
    now = time.time()
    os.utime(path, (now, now))


class Series:
    """Per-round figures of two flavours (the first one measured against the
    second), in round order."""

    def __init__(self, pair=FLAVOURS):
        self.pair = pair
        self.values = {f: [] for f in pair}

    def add(self, flavour, value):
        self.values[flavour].append(value)

    def cell(self, flavour, scale=1.0, digits=2):
        v = [x * scale for x in self.values[self.pair[0] if flavour == "derive" else self.pair[1]]]
        return f"{statistics.median(v):.{digits}f} [{min(v):.{digits}f}–{max(v):.{digits}f}]"

    def ratio_cell(self):
        r = [a / b for a, b in zip(self.values[self.pair[0]], self.values[self.pair[1]]) if b > 0]
        if not r:
            return "n/a"
        return f"{statistics.median(r):.2f}× [{min(r):.2f}–{max(r):.2f}]"


def interleaved(rounds, step, pair=FLAVOURS):
    """Calls step(flavour, round) for every round, alternating which flavour
    goes first."""
    for r in range(rounds):
        order = pair if r % 2 == 0 else tuple(reversed(pair))
        for flavour in order:
            step(flavour, r)


def check_same_output(crates, target):
    outputs = {}
    for flavour in FLAVOURS:
        _, _, out = run(["cargo", "run", "--offline", "-q", "--example", "all"], os.path.join(crates, flavour),
                        {"CARGO_TARGET_DIR": target})
        outputs[flavour] = out
    if outputs["derive"] != outputs["hand"]:
        a, b = outputs["derive"].splitlines(), outputs["hand"].splitlines()
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                raise SystemExit(f"run.py: line {i + 1} differs: derive {x!r}, hand {y!r}")
        raise SystemExit(f"run.py: the flavours print {len(a)} and {len(b)} lines")
    return len(outputs["derive"].splitlines())


def bench_rebuild(crates, target_root, rounds, rows, pair=FLAVOURS, label="macro built"):
    targets = {f: os.path.join(target_root, f"rebuild-{f}") for f in pair}
    for command in ("check", "build"):
        for flavour in pair:  # warm: dependencies and the macro built
            run(["cargo", command, "--offline", "-q"], os.path.join(crates, flavour),
                {"CARGO_TARGET_DIR": targets[flavour]})
        series = Series(pair)

        def step(flavour, _round):
            crate = os.path.join(crates, flavour)
            touch(os.path.join(crate, "src", "lib.rs"))
            wall, _, _ = run(["cargo", command, "--offline", "-q"], crate, {"CARGO_TARGET_DIR": targets[flavour]})
            series.add(flavour, wall)

        interleaved(rounds, step, pair)
        rows.append((f"`cargo {command}`, {{items}} items, {label} (s)", series))


def bench_cold(crates, target_root, rounds, rows):
    for jobs in (None, 2):
        series = Series()

        def step(flavour, _round):
            target = os.path.join(target_root, f"cold-{flavour}")
            shutil.rmtree(target, ignore_errors=True)
            cmd = ["cargo", "build", "--offline", "-q"] + ([] if jobs is None else ["-j", str(jobs)])
            wall, _, _ = run(cmd, os.path.join(crates, flavour), {"CARGO_TARGET_DIR": target})
            series.add(flavour, wall)

        interleaved(rounds, step)
        label = f"all {os.cpu_count()} cores" if jobs is None else f"`-j {jobs}`"
        rows.append((f"cold `cargo build`, one item, {label} (s)", series))


EXPAND = re.compile(r"time:\s+([0-9.]+);.*\bmacro_expand_crate\s*$", re.M)


def bench_expand(crates, target_root, rounds, rows, items, pair=FLAVOURS, label=""):
    targets = {f: os.path.join(target_root, f"nightly-{f}") for f in pair}
    cmd = ["cargo", "+nightly", "rustc", "--offline", "-q", "--lib", "--", "-Z", "time-passes"]
    for flavour in pair:
        run(cmd, os.path.join(crates, flavour), {"CARGO_TARGET_DIR": targets[flavour]})
    series = Series(pair)

    def step(flavour, _round):
        crate = os.path.join(crates, flavour)
        touch(os.path.join(crate, "src", "lib.rs"))
        _, err, _ = run(cmd, crate, {"CARGO_TARGET_DIR": targets[flavour]})
        found = EXPAND.findall(err)
        if not found:
            raise SystemExit(f"run.py: no macro_expand_crate line in the output of {' '.join(cmd)}:\n{err[-2000:]}")
        series.add(flavour, float(found[-1]))

    interleaved(rounds, step, pair)
    rows.append((f"macro-expansion pass (nightly `-Z time-passes`), {{items}} items{label} (s)", series))
    per_item = Series()
    for d, h in zip(series.values[pair[0]], series.values[pair[1]]):
        per_item.add("derive", (d - h) / items)
        per_item.add("hand", 0.0)
    return per_item


def version(cmd):
    try:
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().strip()
    except OSError:
        return "not found"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", default="rebuild,cold,expand", help="comma-separated: rebuild, cold, expand")
    parser.add_argument("--target", default=os.path.join(HERE, "target"), help="scratch directory")
    parser.add_argument("--viewer", default=None,
                        help="tolvane-expand, for rows of the derive's output written out without the macro "
                             "(default: the first of build-bench/, build/g++/, build/clang++/ that has it)")
    args = parser.parse_args()
    parts = set(args.only.split(","))

    crates = os.path.join(args.target, "crates")
    items_dir, one_dir = os.path.join(crates, "items"), os.path.join(crates, "one")
    messages = gen.generate(args.items, 8, items_dir, REPO)
    gen.generate(1, 8, one_dir, REPO, name_prefix="one")

    print(f"machine: {os.cpu_count()} cores; {version(['rustc', '--version'])}; "
          f"{version(['rustc', '+nightly', '--version'])}; "
          f"C++: {version([os.environ.get('CXX', 'c++'), '--version']).splitlines()[0]}")
    print(f"crate: {args.items} items, {messages} messages; {args.rounds} interleaved rounds")
    lines = check_same_output(items_dir, os.path.join(args.target, "rebuild-examples"))
    print(f"both flavours print the same {lines} lines")

    viewer = args.viewer or next((p for p in (os.path.join(REPO, d, "core", "tools", "tolvane-expand")
                                              for d in ("build-bench", "build/g++", "build/clang++"))
                                  if os.path.exists(p)), None)
    if viewer:
        gen.write_expanded(items_dir, viewer)
        print(f"expanded: the derive's output, printed by {os.path.relpath(viewer, REPO)}, in a crate "
              "without the macro")
    sys.stdout.flush()

    rows = []
    per_item = None
    expanded = ("expanded", "hand")
    if "rebuild" in parts:
        bench_rebuild(items_dir, args.target, args.rounds, rows)
        if viewer:
            bench_rebuild(items_dir, args.target, args.rounds, rows, expanded, "output written out, no macro")
    if "cold" in parts:
        bench_cold(one_dir, args.target, args.rounds, rows)
    if "expand" in parts:
        per_item = bench_expand(items_dir, args.target, args.rounds, rows, args.items)
        if viewer:
            bench_expand(items_dir, args.target, args.rounds, rows, args.items, expanded,
                         ", output written out, no macro")

    print()
    print("| median [min–max] | tolvane | hand-written | ratio |")
    print("| --- | --- | --- | --- |")
    for label, series in rows:
        print(f"| {label.format(items=f'{args.items:,}')} | {series.cell('derive')} | "
              f"{series.cell('hand')} | {series.ratio_cell()} |")
    if per_item is not None:
        print(f"| macro-expansion time tolvane adds per item (µs) | {per_item.cell('derive', 1e6, 1)} | – | – |")
    if viewer:
        print()
        print("Rows marked \"output written out, no macro\" measure, in the tolvane column, a crate holding "
              "exactly what the derive generates, written out as source: the cost of the output itself.")


if __name__ == "__main__":
    main()
