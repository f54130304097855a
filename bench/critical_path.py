#!/usr/bin/env python3
"""Where a cold build of tolvane goes, step by step, from cargo's own per-unit times.

`cargo build --timings` of run.py's one-item crate from an empty target
directory, with `-j 2` and with all cores, tolvane taken from a registry
(run.py's `package_registry`: compiled as a registry dependency is). With
`--before DIR`, the same crate taking the checkout in DIR from a registry
of its own, in interleaved rounds. Prints the time cargo gives each of
tolvane's units (its build script compiled, the script run, which compiles
the C++ core, and each crate of ours) and the user's crate, then the whole
build's wall and CPU time (user + system of cargo's process tree): medians
of the rounds, and the per-round ratio to the checkout in DIR.

Cargo compiles a crate only after its build script has run, so the build
script's compile, its run, the proc-macro crate and the user's crate are
one chain; the codec (codec/) is compiled beside the first of them.

    python3 bench/critical_path.py                            # 7 rounds
    python3 bench/critical_path.py --before /tmp/tolvane-main --rounds 9
    python3 bench/critical_path.py --tolvane ../merged --before ../main

Scratch files go to bench/target/critical-path/.
"""

import argparse
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen  # noqa: E402
import run  # noqa: E402

# The steps, in the order of the chain; the codec is compiled beside it.
STEPS = (
    "tolvane's build script: compiled",
    "tolvane's build script: run (the C++ core)",
    "tolvane-codec: compiled",
    "tolvane (the proc-macro crate): compiled",
    "the user's crate: compiled",
)


def step_of(unit):
    """The step of STEPS that a unit of cargo's timing report is, or None."""
    name, target = unit["name"], unit["target"].strip()
    if name == "tolvane":
        return {"build-script": STEPS[0], "build-script (run)": STEPS[1], "": STEPS[3]}.get(target)
    if name == "tolvane-codec":
        return STEPS[2]
    return STEPS[4] if name.startswith("one_") else None


def units(target):
    """The units of the last `--timings` build in TARGET, as cargo's report
    lists them (name, target, start, duration, ...)."""
    with open(os.path.join(target, "cargo-timings", "cargo-timing.html"), encoding="utf-8") as f:
        text = f.read()
    start = text.index("const UNIT_DATA = ") + len("const UNIT_DATA = ")
    return json.loads(text[start:text.index("];", start) + 1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--tolvane", default=REPO, help="the checkout of tolvane to time (default: this one)")
    parser.add_argument("--before", metavar="DIR", help="another checkout of tolvane to time beside it")
    parser.add_argument("--target", default=os.path.join(HERE, "target", "critical-path"))
    args = parser.parse_args()

    checkouts = {"this": os.path.abspath(args.tolvane)}
    if args.before:
        checkouts["before"] = os.path.abspath(args.before)
    crates = {}
    for flavour, repo in checkouts.items():
        registry = run.package_registry(os.path.join(args.target, f"package-{flavour}"), repo)
        out = os.path.join(args.target, f"crates-{flavour}")
        gen.generate(1, 8, out, repo, name_prefix="one", tolvane_registry=registry)
        crates[flavour] = os.path.join(out, "derive")
    flavours = tuple(checkouts)

    columns = []
    for jobs in (2, None):
        series = {row: run.Series(flavours) for row in STEPS + ("whole build: wall", "whole build: CPU")}

        def step(flavour, _round):
            target = os.path.join(args.target, f"target-{flavour}")
            shutil.rmtree(target, ignore_errors=True)
            cmd = ["cargo", "build", "--offline", "-q", "--timings"] + run.jobs_flag(jobs)
            wall, cpu, _, _ = run.execute(cmd, crates[flavour], {"CARGO_TARGET_DIR": target})
            for unit in units(target):
                if step_of(unit):
                    series[step_of(unit)].add(flavour, unit["duration"])
            series["whole build: wall"].add(flavour, wall)
            series["whole build: CPU"].add(flavour, cpu)

        run.interleaved(args.rounds, step, flavours)
        columns.append((run.jobs_label(jobs), series))

    print(f"{args.rounds} interleaved rounds; median [min–max], seconds; this checkout {checkouts['this']}"
          + (f", before {checkouts['before']}" if args.before else ""))
    print()
    parts = ("", ", before", ", this / before") if args.before else ("",)
    head = [label + part for label, _ in columns for part in parts]
    print("| step | " + " | ".join(head) + " |")
    print("| --- |" + " --- |" * len(head))
    for row in STEPS + ("whole build: wall", "whole build: CPU"):
        cells = []
        for _, series in columns:
            cells.append(series[row].cell("derive"))
            if args.before:
                cells += [series[row].cell("before"), series[row].ratio_cell("before")]
        print(f"| {row} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
