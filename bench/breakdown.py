#!/usr/bin/env python3
"""Where the derive's expansion time goes, in instructions per item.

Runs valgrind's callgrind on the compiler process of one `cargo check` of
gen.py's N-item crate (touched, incremental, the macro already built at
cargo's dev profile, so the bridge is unoptimised as in a user's dev build),
for the derived crate and the hand-written one, and prints one table:

  - the macro-expansion pass (`expand_crate`), derived and hand-written, and
    what the derive adds;
  - what of it is outside the derive call: invoking the derive, parsing its
    output and expanding the output's own macro calls; with the viewer
    tolvane-expand (`--viewer`), the last of these alone, from the pass over
    the same items in source mode (their impls written by `--write`), with no macro to run;
  - the derive call (`derive_display`) and its three phases: encoding the input,
    the C ABI call into the core, decoding the result; each split into what
    runs in the macro's `.so` (the bridge and its codec, with the generic
    code they instantiate at their opt-level, proc_macro's client side, the
    C++ core) and everything else (the compiler's side of `proc_macro`, the
    standard library, the allocator).

    python3 bench/breakdown.py                    # 200 items, this repository
    python3 bench/breakdown.py --tolvane ../other # another checkout of the crate
    python3 bench/breakdown.py --detail tolvane_codec::decode::decode   # inside one function

Needs valgrind and cargo. Scratch crates go to bench/target/breakdown/.
Instruction counts do not depend on the machine's load, so one run is enough.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen  # noqa: E402
import run  # noqa: E402

# The phases of the derive call, as callgrind's --toggle-collect names them;
# `tolvane*` is the codec's crate, tolvane_codec, or the macro crate in a
# checkout from before the codec was a crate of its own (`--tolvane`).
PHASES = (
    ("the derive call (`derive_display`)", "tolvane::derive_display"),
    ("of it: encoding the input", "tolvane*::encode::encode"),
    ("of it: the C ABI call (the C++ core)", "tolvane_derive"),
    ("of it: decoding the result", "tolvane*::decode::decode"),
)
EXPAND = "expand_crate"

WRAPPER = """#!/bin/sh
# rustc under callgrind for the measured crate only; every other crate as usual.
rustc="$1"; shift
case " $* " in
  *" --crate-name $BREAKDOWN_CRATE "*)
    exec valgrind --tool=callgrind --callgrind-out-file="$BREAKDOWN_OUT" $BREAKDOWN_TOGGLE "$rustc" "$@" ;;
esac
exec "$rustc" "$@"
"""

# An annotated line: instructions, then `file:function [object]`.
LINE = re.compile(r"^\s*([0-9,]+)\s+[^:\s]*:(.+?)(?: \[(.*)\])?\s*$")


def profile(crate, target, wrapper, inclusive, toggle=None):
    """Runs callgrind on the compiler process of one `cargo check` of CRATE
    (only inside TOGGLE's calls, when given); returns the program's total and
    the annotated functions as (instructions, function, object)."""
    out = os.path.join(target, "callgrind.out")
    env = {"CARGO_TARGET_DIR": target, "RUSTC_WRAPPER": wrapper,
           "BREAKDOWN_CRATE": "bench_" + os.path.basename(crate), "BREAKDOWN_OUT": out,
           "BREAKDOWN_TOGGLE": f"--toggle-collect={toggle}" if toggle else ""}
    run.touch(os.path.join(crate, "src", "lib.rs"))
    run.run(["cargo", "check", "--offline", "-q"], crate, env)
    ann = subprocess.run(["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}", "--threshold=100",
                          "--show-percs=no", "--auto=no", out], stdout=subprocess.PIPE, check=True)
    total, rows = 0, []
    for line in ann.stdout.decode(errors="replace").splitlines():
        if line.strip().endswith("PROGRAM TOTALS"):
            total = int(line.split()[0].replace(",", ""))
            continue
        m = LINE.match(line)
        if m:
            rows.append((int(m.group(1).replace(",", "")), m.group(2), m.group(3) or ""))
    return total, rows


def inclusive_of(rows, name):
    """The inclusive count of the function whose name ends with NAME."""
    return max((n for n, f, _ in rows if f.endswith(name)), default=0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=200)
    parser.add_argument("--tolvane", default=os.path.dirname(HERE), help="the crate to measure")
    parser.add_argument("--target", default=os.path.join(HERE, "target", "breakdown"))
    parser.add_argument("--viewer", default=run.built_viewer(),
                        help="tolvane-expand, for the items in source mode (default: run.py's built one; "
                             "skipped when missing)")
    parser.add_argument("--detail", metavar="FUNCTION",
                        help="instead of the table, the 40 costliest functions inside FUNCTION (its own cost)")
    args = parser.parse_args()
    args.target = os.path.abspath(args.target)  # cargo runs the wrapper from each crate's folder

    crates = os.path.join(args.target, "crates")
    viewer = args.viewer if args.viewer and os.path.exists(args.viewer) else None
    gen.generate(args.items, 8, crates, os.path.abspath(args.tolvane), viewer=viewer)
    wrapper = os.path.join(args.target, "rustc-callgrind")
    with open(wrapper, "w") as f:
        f.write(WRAPPER)
    os.chmod(wrapper, 0o755)
    target = os.path.join(args.target, "cargo-target")
    for flavour in ("derive", "hand"):  # dependencies built, untouched after
        run.run(["cargo", "check", "--offline", "-q"], os.path.join(crates, flavour),
            {"CARGO_TARGET_DIR": target, "RUSTC_WRAPPER": wrapper, "BREAKDOWN_CRATE": "none"})

    if args.detail:
        total, rows = profile(os.path.join(crates, "derive"), target, wrapper, False, toggle=args.detail)
        print(f"{args.detail}: {total / args.items / 1000:.1f}k instructions per item")
        for count, function, obj in sorted(rows, reverse=True)[:40]:
            print(f"{count / args.items / 1000:8.2f}k  {function[:150]}  [{os.path.basename(obj)}]")
        return
    (total_d, derive), (total_h, hand) = (profile(os.path.join(crates, f), target, wrapper, True)
                                          for f in ("derive", "hand"))
    n = args.items
    k = lambda v: f"{v / n / 1000:.1f}k"  # noqa: E731
    print(f"{args.items} items, {os.path.abspath(args.tolvane)}; instructions per item")
    print()
    print("| part | total | in the macro's .so (bridge, proc_macro's client side, C++ core) "
          "| outside it (compiler, std, allocator) |")
    print("| --- | --- | --- | --- |")
    print(f"| the compiler process, derived − hand-written | {k(total_d - total_h)} | | |")
    exp_d, exp_h = inclusive_of(derive, EXPAND), inclusive_of(hand, EXPAND)
    print(f"| expansion pass, derived − hand-written (hand-written: {k(exp_h)}) | {k(exp_d - exp_h)} | | |")
    call = inclusive_of(derive, "tolvane::derive_display")
    print(f"| of it: outside the derive call (invoking it, parsing and expanding its output) "
          f"| {k(exp_d - exp_h - call)} | | |")
    if viewer:
        _, source = profile(os.path.join(crates, "source"), target, wrapper, True)
        print(f"| of that: expanding the output's macro calls (the items in source mode, no macro: their pass "
              f"− hand-written) | {k(inclusive_of(source, EXPAND) - exp_h)} | | |")
    for label, function in PHASES:
        phase, rows = profile(os.path.join(crates, "derive"), target, wrapper, False, toggle=function)
        own = sum(c for c, _, obj in rows if os.path.basename(obj).startswith("libtolvane"))
        print(f"| {label} | {k(phase)} | {k(own)} | {k(phase - own)} |")


if __name__ == "__main__":
    main()
