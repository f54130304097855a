#!/usr/bin/env python3
"""The macro-expansion pass against its floor, in one run of interleaved rounds.

Crates of gen.py's N items, each timed with the nightly compiler's
`-Z time-passes` (`macro_expand_crate`), the crate touched before each run:

  derive  derived by tolvane as it is (the bridge at cargo's dev profile,
          unoptimised, as in a user's dev build);
  floor   derived by a copy of tolvane whose bridge encodes the item and
          calls the core as the derive does, then makes the whole output
          one `TokenStream::from_str` (every span call-site) of the item's
          output as source text, which the viewer tolvane-expand printed
          beforehand (`--tokens`), built at `opt-level = 3` by the crate's
          `[profile.dev.package.tolvane]` and `.tolvane-codec` (for the
          encoder it keeps): what the derive costs when building its
          output costs next to nothing, for this output;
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

Needs cargo, `cargo +nightly` and tolvane-expand built by CMake (run.py's
built_viewer, or `--viewer`). Scratch files go to bench/target/floor/.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen  # noqa: E402
import run  # noqa: E402

# The floor's output: each item's, looked up by the item's name in the text
# floor_texts() writes, one `name<TAB>tokens` line an item.
FLOOR_RS = r'''
use std::collections::HashMap;
use std::sync::OnceLock;

use proc_macro::{TokenStream, TokenTree};

/// The name after the item's `struct`, `enum` or `union`.
pub(crate) fn item_name(item: &TokenStream) -> String {
    let mut after_keyword = false;
    for tree in item.clone() {
        if let TokenTree::Ident(ident) = tree {
            let text = ident.to_string();
            if after_keyword {
                return text;
            }
            after_keyword = matches!(text.as_str(), "struct" | "enum" | "union");
        }
    }
    panic!("floor: an item without a name")
}

pub(crate) fn floor(name: &str) -> TokenStream {
    static TEXTS: OnceLock<HashMap<&'static str, &'static str>> = OnceLock::new();
    let lines = || include_str!("floor.txt").lines().filter_map(|line| line.split_once('\t'));
    TEXTS.get_or_init(|| lines().collect())[name].parse().unwrap()
}
'''

FLOOR_NAME = "    let name = floor::item_name(&input);\n"
FLOOR_CALL = "    return floor::floor(&name);\n"


def floor_texts(source, viewer):
    """Each derived item of the crate SOURCE (its src/lib.rs) and what the
    derive makes of it, in token notation, as `name<TAB>tokens` lines: the
    viewer prints one line an item, in the order of the items."""
    out = subprocess.run([viewer, "--tokens", source], check=True, stdout=subprocess.PIPE).stdout.decode()
    with open(source, encoding="utf-8") as f:
        names = re.findall(r"^pub (?:struct|enum|union) (\w+)", f.read(), re.M)
    lines = out.splitlines()
    if len(names) != len(lines) or len(set(names)) != len(names):
        raise SystemExit(f"floor.py: {len(lines)} items printed by {viewer} for {len(names)} names in {source}")
    return "".join(f"{name}\t{line}\n" for name, line in zip(names, lines))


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
    encode, decode = "    let mut input = codec::encode(input);\n", "    match codec::decode("
    for anchor in (encode, decode):
        if anchor not in text:
            raise SystemExit(f"floor.py: no `{anchor.strip()}` in src/lib.rs to replace")
    text = text.replace("mod abi;", "mod abi;\nmod floor;").replace(encode, FLOOR_NAME + encode)
    text = text.replace(decode, FLOOR_CALL + decode)
    with open(lib, "w") as f:
        f.write("#![allow(unreachable_code, unused)]\n" + text)
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--target", default=os.path.join(HERE, "target", "floor"))
    parser.add_argument("--before", metavar="DIR", help="another checkout of tolvane to time beside this one")
    parser.add_argument("--viewer", help="tolvane-expand (default: run.py's built_viewer)")
    args = parser.parse_args()

    viewer = args.viewer or run.built_viewer()
    if not viewer:
        raise SystemExit("floor.py: needs tolvane-expand: build it with CMake (README.md), or name it with --viewer")
    crates = os.path.join(args.target, "crates")
    gen.generate(args.items, 8, crates, REPO)
    floor_crates = os.path.join(args.target, "floor-crates")
    copy = floor_copy(args.target)
    gen.generate(args.items, 8, floor_crates, copy)
    with open(os.path.join(copy, "src", "floor.txt"), "w", encoding="utf-8") as f:
        f.write(floor_texts(os.path.join(crates, "derive", "src", "lib.rs"), viewer))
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
        run.bench_rebuild(crates, args.target, args.rounds, rows, (("derive", "macro built"),), ("before", "hand"))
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
