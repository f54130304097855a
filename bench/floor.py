#!/usr/bin/env python3
"""The macro-expansion pass against its floor, in one run of interleaved rounds.

Crates of gen.py's N items, each timed with the nightly compiler's
`-Z time-passes` (`macro_expand_crate`), the crate touched before each run:

  derive  derived by tolvane as it is (the bridge at cargo's dev profile,
          unoptimised, as in a user's dev build);
  floor   derived by a copy of tolvane whose bridge turns the whole result
          into source text and makes it one `TokenStream::from_str` (every
          span call-site), built at `opt-level = 3` by the crate's
          `[profile.dev.package.tolvane]` and `.tolvane-codec` (for the
          encoder it keeps): what the derive costs when
          building its output costs next to nothing, for this output;
  hand    hand-written impls;
  before  with `--before DIR`, derived by the checkout of tolvane in DIR
          (another version, to compare with in the same run).

With `--before`, the `cargo check` rebuild of the same crates (macro
built, src/lib.rs touched) is timed too, interleaved the same way, without
the floor.

The floor's output compiles only where call-site spans do (the generated
crate has no macro_rules! items): it is a measurement, not a derive.

    python3 bench/floor.py                 # 2,000 items, 5 rounds
    python3 bench/floor.py --items 500 --rounds 9
    python3 bench/floor.py --before /tmp/tolvane-main   # a checkout to compare with

Needs cargo and `cargo +nightly`. Scratch files go to bench/target/floor/.
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen  # noqa: E402
import run  # noqa: E402

# The floor's decoder: the result buffer (wire.rs) written out as source text.
FLOOR_RS = r'''
use proc_macro::TokenStream;

fn u32_at(b: &[u8], at: &mut usize) -> usize {
    let v = u32::from_le_bytes([b[*at], b[*at + 1], b[*at + 2], b[*at + 3]]) as usize;
    *at += 4;
    v
}

fn stream(b: &[u8], at: &mut usize, out: &mut String) {
    for _ in 0..u32_at(b, at) {
        let tag = b[*at];
        *at += 5;
        match tag {
            0 => {
                let d = b[*at] as usize;
                *at += 1;
                out.push_str(["( ", "{ ", "[ ", ""][d]);
                stream(b, at, out);
                out.push_str([") ", "} ", "] ", ""][d]);
            }
            2 => {
                out.push(b[*at] as char);
                if b[*at + 1] == 0 {
                    out.push(' ');
                }
                *at += 2;
            }
            _ => {
                let n = u32_at(b, at);
                out.push_str(std::str::from_utf8(&b[*at..*at + n]).unwrap());
                out.push(' ');
                *at += n;
            }
        }
    }
}

pub(crate) fn floor(b: &[u8]) -> TokenStream {
    let mut at = 5;
    match b[4] {
        1 => panic!("{}", String::from_utf8_lossy(&b[9..])),
        2 => at += 4 + 8 * u32_at(b, &mut at.clone()),
        _ => {}
    }
    let mut out = String::new();
    stream(b, &mut at, &mut out);
    out.parse().unwrap()
}
'''

FLOOR_CALL = "    let tokens = floor::floor(result.bytes());\n    return tokens;\n"


def floor_copy(target):
    """A copy of the crate whose derive returns the floor's output."""
    copy = os.path.join(target, "tolvane")
    shutil.rmtree(copy, ignore_errors=True)
    for part in ("src", "codec", "cxx_build", "core", "docs"):
        shutil.copytree(os.path.join(REPO, part), os.path.join(copy, part))
    for part in ("Cargo.toml", "build.rs", "README.md"):
        shutil.copy(os.path.join(REPO, part), os.path.join(copy, part))
    with open(os.path.join(copy, "src", "floor.rs"), "w") as f:
        f.write(FLOOR_RS)
    lib = os.path.join(copy, "src", "lib.rs")
    with open(lib) as f:
        text = f.read()
    anchor = "    match codec::decode("
    if anchor not in text:
        raise SystemExit(f"floor.py: no `{anchor.strip()}` in src/lib.rs to replace")
    text = text.replace("mod abi;", "mod abi;\nmod floor;").replace(anchor, FLOOR_CALL + anchor)
    with open(lib, "w") as f:
        f.write("#![allow(unreachable_code, unused)]\n" + text)
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--target", default=os.path.join(HERE, "target", "floor"))
    parser.add_argument("--before", metavar="DIR", help="another checkout of tolvane to time beside this one")
    args = parser.parse_args()

    crates = os.path.join(args.target, "crates")
    gen.generate(args.items, 8, crates, REPO)
    floor_crates = os.path.join(args.target, "floor-crates")
    gen.generate(args.items, 8, floor_crates, floor_copy(args.target))
    floor = os.path.join(crates, "floor")
    shutil.rmtree(floor, ignore_errors=True)
    shutil.copytree(os.path.join(floor_crates, "derive"), floor)
    with open(os.path.join(floor, "Cargo.toml"), "a") as f:
        f.write("\n[profile.dev.package.tolvane]\nopt-level = 3\n\n[profile.dev.package.tolvane-codec]\nopt-level = 3\n")
    derived = ("derive", "floor")
    if args.before:
        before_crates = os.path.join(args.target, "before-crates")
        gen.generate(args.items, 8, before_crates, os.path.abspath(args.before))
        before = os.path.join(crates, "before")
        shutil.rmtree(before, ignore_errors=True)
        shutil.copytree(os.path.join(before_crates, "derive"), before)
        derived += ("before",)
    outputs = set()
    for flavour in derived + ("hand",):
        _, _, out = run.run(["cargo", "run", "--offline", "-q", "--example", "all"], os.path.join(crates, flavour),
                            {"CARGO_TARGET_DIR": os.path.join(args.target, f"run-{flavour}")})
        outputs.add(out)
    if len(outputs) != 1:
        raise SystemExit("floor.py: the crates do not all print the same lines")

    rows = []
    run.bench_expand(crates, args.target, args.rounds, rows, args.items, derived + ("hand",))
    if args.before:
        run.bench_rebuild(crates, args.target, args.rounds, rows, ("derive", "before", "hand"))
    print(f"{args.items} items, {args.rounds} interleaved rounds; median [min–max]")
    print()
    print("| crate | seconds | / hand-written |")
    print("| --- | --- | --- |")
    for label, series in rows:
        for flavour in series.flavours:
            view = series.led_by(flavour, ("hand",))
            print(f"| {label.format(items=f'{args.items:,}')}: {flavour} | {view.cell('derive', digits=3)} "
                  f"| {view.ratio_cell('hand')} |")


if __name__ == "__main__":
    main()
