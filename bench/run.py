#!/usr/bin/env python3
"""Build-time benchmark of tolvane against thiserror and hand-written impls, in one run.

Prints one table, side by side for the flavours of bench/gen.py's crate:

  1. `cargo check` and `cargo build` of the N-item crate with the macro already
     built (the crate's src/lib.rs touched before each run; cargo's dev profile,
     so incremental, as a user's rebuild is), for tolvane, thiserror and
     hand-written impls;
  2. the cold `cargo build` of a one-item crate from an empty target directory,
     with all cores and with `-j 2`, for the same three (the hand-written
     crate has no dependency at all), tolvane taken from a registry and by
     path; wall and CPU time; and the same for a one-item crate of an error
     type (an enum deriving Display and Error, with a `#[from]` variant and a
     `#[source]` field) against thiserror's derive and hand-written Display,
     Error and From impls, and with the viewer built, the same enum in
     source mode;
  3. what adding the macro and one derived item costs a project that already
     builds syn (a crate deriving serde's Serialize, serde_derive from
     Debian's packaged crates): its warm target directory copied in each
     round, so that only what the macro adds is compiled; tolvane by path and
     from a registry (and from a registry with the item deriving Error beside
     Display), thiserror, and a hand-written item (no macro added);
     wall and CPU time, at `-j 2` and with all cores;
  4. with the nightly toolchain, the compiler's macro-expansion pass alone
     (`-Z time-passes`, `macro_expand_crate`) for tolvane and hand-written
     impls, and what tolvane adds per item.

thiserror is Debian's packaged crate (librust-thiserror-dev), used through a
directory source, offline; when /usr/share/cargo/registry lacks it, the script
runs `apt-get install -y librust-thiserror-dev`, and if that fails, leaves
thiserror out of the table.

When the viewer tolvane-expand is built (CMake), a fourth flavour joins:
the same items in source mode, their Display impls written into the source
by `tolvane-expand --write`, with no macro to run. On the N-item crate its
rows separate what the generated code itself costs the compiler from what
running the macro costs; and

  5. a crate of 50 error types built cold (`-j 2` and all cores; wall and
     CPU) and rebuilt by `cargo check` after touching src/lib.rs, in source
     mode, derived by tolvane (from a registry), with thiserror and
     hand-written; and (`zero-error`) the same 50 types with Error beside
     Display (derived, on the mark, hand-written `impl Error`); and
  6. `tolvane-expand --from-thiserror` moving the thiserror flavour's
     src/lib.rs to tolvane, a fresh copy each round (the whole process,
     spawned); the moved crate must print what thiserror's does.

CPU time is user + system time of cargo's whole process tree (every rustc,
build script and C++ compiler it runs). Every figure is the median of
interleaved rounds (A B C, then C B A, ...), with its range; a ratio is the
median of the per-round ratios, so a machine that drifts between rounds
moves both sides of a ratio together. Before timing, every flavour's
examples/all.rs runs and must print the same lines as tolvane's.

    python3 bench/run.py                 # 2,000 items, 5 rounds
    python3 bench/run.py --items 500 --rounds 10
    python3 bench/run.py --only rebuild  # or cold, error, serde, expand, zero, zero-error, moved (comma-separated)

Uses only Python's standard library, cargo, apt-get (only to install thiserror)
and (for 4) `cargo +nightly`.
Generated crates and target directories go to bench/target/ (ignored by git).
"""

import argparse
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tarfile
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import gen  # noqa: E402

# The flavours of gen.py's crates, the one measured first: tolvane's derive,
# then its peers.
PEERS = ("thiserror", "hand")


def execute(cmd, cwd, env=None, check=True):
    """Runs `cmd`; returns (wall seconds, CPU seconds, stderr text, stdout
    text). CPU is user + system time of the whole process tree: the kernel's
    account of the process, which includes every descendant it waited for
    (cargo waits for rustc, build scripts and their compilers)."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, cwd=cwd, env=full_env, stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read().decode(errors="replace"), err.read().decode(errors="replace")
    if check and proc.returncode != 0:
        sys.stderr.write(stdout + stderr)
        raise SystemExit(f"run.py: `{' '.join(cmd)}` failed in {cwd} ({proc.returncode})")
    return wall, usage.ru_utime + usage.ru_stime, stderr, stdout


def run(cmd, cwd, env=None, check=True):
    """Runs `cmd`; returns (wall seconds, stderr text, stdout text)."""
    wall, _, stderr, stdout = execute(cmd, cwd, env, check)
    return wall, stderr, stdout


def touch(path):
    now = time.time()
    os.utime(path, (now, now))


class Series:
    """Per-round figures of some flavours, in round order: the first is
    measured against the others, and is shown in the tolvane column."""

    def __init__(self, flavours):
        self.flavours = flavours
        self.values = {f: [] for f in flavours}

    def add(self, flavour, value):
        self.values[flavour].append(value)

    def led_by(self, flavour, peers):
        """The same figures, FLAVOUR in the tolvane column, against PEERS."""
        view = Series((flavour,) + peers)
        view.values = self.values
        return view

    def cell(self, column, scale=1.0, digits=2):
        """COLUMN is "derive" (the first flavour) or a peer."""
        flavour = self.flavours[0] if column == "derive" else column
        if not self.values.get(flavour):
            return "–"
        v = [x * scale for x in self.values[flavour]]
        return f"{statistics.median(v):.{digits}f} [{min(v):.{digits}f}–{max(v):.{digits}f}]"

    def ratio_cell(self, peer):
        """The first flavour's figures against PEER's."""
        if not self.values.get(peer):
            return "–"
        r = [a / b for a, b in zip(self.values[self.flavours[0]], self.values[peer]) if b > 0]
        if not r:
            return "n/a"
        return f"{statistics.median(r):.2f}× [{min(r):.2f}–{max(r):.2f}]"


def interleaved(rounds, step, flavours):
    """Calls step(flavour, round) for every round, alternating the order of
    the flavours (forwards, backwards)."""
    for r in range(rounds):
        for flavour in flavours if r % 2 == 0 else tuple(reversed(flavours)):
            step(flavour, r)


def check_same_output(crates, target, flavours):
    """Runs every flavour's examples/all.rs; each must print what the first
    one prints. Returns the number of lines."""
    outputs = {}
    for flavour in flavours:
        _, _, out = run(["cargo", "run", "--offline", "-q", "--example", "all"], os.path.join(crates, flavour),
                        {"CARGO_TARGET_DIR": target})
        outputs[flavour] = out
    first = flavours[0]
    for flavour in flavours[1:]:
        if outputs[flavour] != outputs[first]:
            a, b = outputs[first].splitlines(), outputs[flavour].splitlines()
            for i, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    raise SystemExit(f"run.py: line {i + 1} differs: {first} {x!r}, {flavour} {y!r}")
            raise SystemExit(f"run.py: {first} prints {len(a)} lines, {flavour} {len(b)}")
    return len(outputs[first].splitlines())


def thiserror_in(registry):
    """The folder name of thiserror 1 in the directory source REGISTRY
    (`thiserror-1.0.38`), or None."""
    names = sorted(n for n in os.listdir(registry) if n.startswith("thiserror-1.")) if os.path.isdir(registry) else []
    return names[-1] if names else None


def serde_derive_in(registry):
    """Whether the directory source REGISTRY holds serde_derive 1."""
    return os.path.isdir(registry) and any(n.startswith("serde_derive-1.") for n in os.listdir(registry))


def ensure_thiserror(registry):
    """thiserror's folder in REGISTRY, after installing Debian's package if
    it is missing; None, said in one line, when that fails."""
    found = thiserror_in(registry)
    if found:
        return found
    cmd = ["apt-get", "install", "-y", "librust-thiserror-dev"]
    try:
        proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        last = proc.stderr.decode(errors="replace").strip().splitlines()[-1:] or [f"exit status {proc.returncode}"]
        failure = last if proc.returncode else []
    except OSError as error:
        failure = [str(error)]
    found = None if failure else thiserror_in(registry)
    if not found:
        reason = f"failed: {failure[0]}" if failure else f"left no thiserror in {registry}"
        print(f"run.py: thiserror left out of the table: `{' '.join(cmd)}` {reason}")
    return found


def bench_rebuild(crates, target_root, rounds, rows, leads, peers, what="{items} items", commands=("check", "build")):
    """`cargo check` and `cargo build` after touching src/lib.rs, the macro
    built: one row for each of LEADS ((flavour, label)) against PEERS."""
    flavours = tuple(lead for lead, _ in leads) + peers
    targets = {f: os.path.join(target_root, f"rebuild-{os.path.basename(crates)}-{f}") for f in flavours}
    for command in commands:
        for flavour in flavours:  # warm: dependencies and the macro built
            run(["cargo", command, "--offline", "-q"], os.path.join(crates, flavour),
                {"CARGO_TARGET_DIR": targets[flavour]})
        series = Series(flavours)

        def step(flavour, _round):
            crate = os.path.join(crates, flavour)
            touch(os.path.join(crate, "src", "lib.rs"))
            wall, _, _ = run(["cargo", command, "--offline", "-q"], crate, {"CARGO_TARGET_DIR": targets[flavour]})
            series.add(flavour, wall)

        interleaved(rounds, step, flavours)
        for lead, label in leads:
            rows.append((f"`cargo {command}`, {what}, {label} (s)", series.led_by(lead, peers)))


def package_registry(target_root, repo=REPO):
    """A directory source holding tolvane's packages (the macro and its
    codec), made by `cargo package` from the repository REPO as it is: the
    cold build then compiles tolvane as a user who takes it from a registry
    does (not incrementally, as cargo compiles a path dependency)."""
    registry = os.path.join(target_root, "registry")
    shutil.rmtree(registry, ignore_errors=True)
    os.makedirs(registry)
    package_dir = os.path.join(target_root, "package-target")
    packages = os.path.join(package_dir, "package")
    shutil.rmtree(packages, ignore_errors=True)  # no package of an older version
    run(["cargo", "package", "--offline", "--allow-dirty", "--no-verify", "--workspace", "--target-dir", package_dir],
        repo)
    crates = [n for n in sorted(os.listdir(packages)) if n.startswith("tolvane") and n.endswith(".crate")]
    for crate in crates:
        with tarfile.open(os.path.join(packages, crate)) as tar:
            tar.extractall(registry)
        with open(os.path.join(packages, crate), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(os.path.join(registry, crate[: -len(".crate")], ".cargo-checksum.json"), "w") as f:
            f.write(f'{{"package":"{digest}","files":{{}}}}')
    return registry


def timing_rows(rows, label, wall, cpu, leads, peers):
    """Rows of wall and CPU time, one pair for each tolvane flavour in LEADS
    ((flavour, how it is taken)), against PEERS."""
    for lead, how in leads:
        rows.append((f"{label}, {how}: wall (s)", wall.led_by(lead, peers)))
    for lead, how in leads:
        rows.append((f"{label}, {how}: CPU, user + system (s)", cpu.led_by(lead, peers)))


def jobs_label(jobs):
    return f"all {len(os.sched_getaffinity(0))} cores" if jobs is None else f"`-j {jobs}`"


def jobs_flag(jobs):
    return [] if jobs is None else ["-j", str(jobs)]


# The one-item crates' tolvane flavours: from a registry and by path.
FROM_REGISTRY_AND_BY_PATH = (("derive", "tolvane from a registry"), ("path", "tolvane by path"))


def bench_cold(crates, target_root, rounds, rows, peers, what="one item", leads=FROM_REGISTRY_AND_BY_PATH):
    """A crate from an empty target directory, for each of LEADS ((flavour
    in CRATES, label)) and PEERS: by default the one-item crate, tolvane
    taken from a registry (CRATES/derive) and by path (CRATES/path)."""
    flavours = tuple(lead for lead, _ in leads) + peers
    for jobs in (None, 2):
        wall, cpu = Series(flavours), Series(flavours)

        def step(flavour, _round):
            target = os.path.join(target_root, f"cold-{os.path.basename(crates)}-{flavour}")
            shutil.rmtree(target, ignore_errors=True)
            cmd = ["cargo", "build", "--offline", "-q"] + jobs_flag(jobs)
            seconds, cpu_seconds, _, _ = execute(cmd, os.path.join(crates, flavour), {"CARGO_TARGET_DIR": target})
            wall.add(flavour, seconds)
            cpu.add(flavour, cpu_seconds)

        interleaved(rounds, step, flavours)
        timing_rows(rows, f"cold `cargo build`, {what}, {jobs_label(jobs)}", wall, cpu, leads, peers)


def merged_registry(target_root, sources):
    """A directory source holding every crate of the directory sources
    SOURCES, as links: one project can then take serde_derive from Debian's
    and tolvane from its package."""
    merged = os.path.join(target_root, "merged-registry")
    shutil.rmtree(merged, ignore_errors=True)
    os.makedirs(merged)
    for source in sources:
        for name in sorted(os.listdir(source)):
            if not os.path.exists(os.path.join(merged, name)):
                os.symlink(os.path.join(source, name), os.path.join(merged, name))
    return merged


def lock_packages(crate):
    """The names of the packages in CRATE's Cargo.lock."""
    with open(os.path.join(crate, "Cargo.lock"), encoding="utf-8") as lock:
        return set(re.findall(r'^name = "([^"]+)"$', lock.read(), re.M))


COMPILING = re.compile(r"^\s*Compiling (\S+) v", re.M)


def bench_serde(crates, target_root, rounds, rows, peers, before=False):
    """What adding the macro and one derived item costs a project that
    already builds syn: gen.py's serde project (CRATES/base) built once, then
    in each round its warm target directory copied and the project with the
    macro added built in it. Only what the macro adds may be compiled; the
    script stops if anything the project had built is compiled again. With
    BEFORE, CRATES/before and CRATES/before-error too: the other checkout's
    registry flavours, on the warm target of CRATES/base-before (the same
    project, built from the other checkout's registry: cargo builds syn
    again for a directory source at another path)."""
    bases = ("base", "base-before") if before else ("base",)
    for base in bases:
        run(["cargo", "build", "--offline", "-q"], os.path.join(crates, base),
            {"CARGO_TARGET_DIR": os.path.join(target_root, f"serde-{base}")})
    built = lock_packages(os.path.join(crates, "base")) - {"serde_project"}
    leads = (("derive", "tolvane by path"), ("registry", "tolvane from a registry"),
             ("registry-error", "tolvane from a registry, the item deriving Display and Error"))
    if before:
        leads += (("before", "--before from a registry"),
                  ("before-error", "--before from a registry, the item deriving Display and Error"))
    flavours = tuple(lead for lead, _ in leads) + peers
    for jobs in (2, None):
        wall, cpu = Series(flavours), Series(flavours)

        def step(flavour, _round):
            target = os.path.join(target_root, f"serde-{flavour}")
            shutil.rmtree(target, ignore_errors=True)
            base = "base-before" if flavour.startswith("before") else "base"
            shutil.copytree(os.path.join(target_root, f"serde-{base}"), target, symlinks=True)
            cmd = ["cargo", "build", "--offline"] + jobs_flag(jobs)
            seconds, cpu_seconds, err, _ = execute(cmd, os.path.join(crates, flavour), {"CARGO_TARGET_DIR": target})
            again = built & set(COMPILING.findall(err))
            if again:
                raise SystemExit(f"run.py: adding {flavour} to the serde project compiled again "
                                 f"{', '.join(sorted(again))}:\n{err}")
            wall.add(flavour, seconds)
            cpu.add(flavour, cpu_seconds)

        interleaved(rounds, step, flavours)
        timing_rows(rows, f"adding the macro and one item to a project that builds syn, {jobs_label(jobs)}",
                    wall, cpu, leads, peers)


EXPAND = re.compile(r"time:\s+([0-9.]+);.*\bmacro_expand_crate\s*$", re.M)


def built_viewer(repo=REPO):
    """The viewer tolvane-expand of the first of build-bench/, build/g++/ and
    build/clang++/ in the checkout REPO that has it (CMake builds it), or None."""
    paths = (os.path.join(repo, d, "viewer", "tolvane-expand") for d in ("build-bench", "build/g++", "build/clang++"))
    return next((p for p in paths if os.path.exists(p)), None)


def bench_expand(crates, target_root, rounds, rows, items, pair, label=None):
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
    rows.append((f"macro-expansion pass (nightly `-Z time-passes`), {{items}} items{', ' + label if label else ''} (s)",
                 series))
    per_item = Series(("derive", "hand"))
    for d, h in zip(series.values[pair[0]], series.values[pair[1]]):
        per_item.add("derive", (d - h) / items)
        per_item.add("hand", 0.0)
    return per_item


def against_before(flavour, label):
    """The --before flavour that the row LABEL of FLAVOUR compares with:
    tolvane from a registry with Error to --before's with Error, from a
    registry to --before's; None for --before's rows and those by path."""
    if flavour.startswith("before") or "by path" in label:
        return None
    return "before-error" if flavour.endswith("-error") else "before"


def version(cmd):
    try:
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().strip()
    except OSError:
        return "not found"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", default="rebuild,cold,error,serde,expand,zero,zero-error,moved",
                        help="comma-separated: rebuild, cold, error, serde, expand, zero, zero-error, moved")
    parser.add_argument("--target", default=os.path.join(HERE, "target"), help="scratch directory")
    parser.add_argument("--tolvane", default=REPO, help="the checkout of tolvane to measure (default: this one)")
    parser.add_argument("--before", metavar="DIR",
                        help="in cold and serde, another checkout from a registry of its own, in the same rounds "
                             "(rows of its own, and a column of ratios to it)")
    parser.add_argument("--viewer", default=None,
                        help="tolvane-expand, for the rows of source mode "
                             "(default: the first of build-bench/, build/g++/, build/clang++/ that has it)")
    args = parser.parse_args()
    parts = set(args.only.split(","))
    repo = os.path.abspath(args.tolvane)

    viewer = args.viewer or built_viewer(repo)
    crates = os.path.join(args.target, "crates")
    items_dir, one_dir = os.path.join(crates, "items"), os.path.join(crates, "one")
    # The 50 types of `zero`, and of `zero-error` (the same with Error beside
    # Display): the part, the crates' folder, what the rows call them.
    fifties = (("zero", os.path.join(crates, "fifty"), "50 error types"),
               ("zero-error", os.path.join(crates, "fifty-error"), "50 error types, Display and Error"))
    messages = gen.generate(args.items, 8, items_dir, repo, viewer=viewer)
    registry = package_registry(args.target, repo) if parts & {"cold", "serde", "zero", "zero-error", "error"} else None
    gen.generate(1, 8, one_dir, repo, name_prefix="one", tolvane_registry=registry)
    before = os.path.abspath(args.before) if args.before and parts & {"cold", "serde"} else None
    before_target = os.path.join(args.target, "before")
    before_registry = package_registry(before_target, before) if before else None
    if "cold" in parts:
        # The same crate taking tolvane by path, as CRATES/one/path.
        by_path = os.path.join(crates, "one-by-path")
        gen.generate(1, 8, by_path, repo, name_prefix="one")
        shutil.rmtree(os.path.join(one_dir, "path"), ignore_errors=True)
        os.rename(os.path.join(by_path, "derive"), os.path.join(one_dir, "path"))
        if before:
            # --before's one-item crate from its registry, as CRATES/one/before.
            other = os.path.join(crates, "one-before")
            gen.generate(1, 8, other, before, name_prefix="one", tolvane_registry=before_registry)
            shutil.rmtree(os.path.join(one_dir, "before"), ignore_errors=True)
            os.rename(os.path.join(other, "derive"), os.path.join(one_dir, "before"))
    error_dir = os.path.join(crates, "error")
    if "error" in parts:
        # The error item's crate, tolvane from the registry and, as
        # CRATES/error/path, by path.
        gen.generate_error(error_dir, repo, tolvane_registry=registry, viewer=viewer)
        by_path = os.path.join(crates, "error-by-path")
        gen.generate_error(by_path, repo)
        shutil.rmtree(os.path.join(error_dir, "path"), ignore_errors=True)
        os.rename(os.path.join(by_path, "derive"), os.path.join(error_dir, "path"))
    if parts & {"zero", "zero-error", "moved"} and not viewer:
        print("run.py: the rows of source mode and of --from-thiserror left out: no tolvane-expand built "
              "(CMake) and no --viewer")
        parts -= {"zero", "zero-error", "moved"}
    for part, fifty_dir, _ in fifties:
        if part in parts:
            gen.generate(50, 8, fifty_dir, repo, name_prefix="fifty", tolvane_registry=registry, viewer=viewer,
                         error=part == "zero-error")
    serde_dir = os.path.join(crates, "serde")
    if "serde" in parts:
        if serde_derive_in(gen.DEBIAN_REGISTRY):
            gen.generate_serde_project(serde_dir, repo, merged_registry(args.target, (registry, gen.DEBIAN_REGISTRY)))
            if before:
                # --before's registry flavours, as CRATES/serde/before and
                # before-error, and its project, as CRATES/serde/base-before.
                other = os.path.join(crates, "serde-before")
                gen.generate_serde_project(other, before,
                                           merged_registry(before_target, (before_registry, gen.DEBIAN_REGISTRY)))
                for flavour in ("base", "registry", "registry-error"):
                    moved = os.path.join(serde_dir, flavour.replace("registry", "before") if flavour != "base"
                                         else "base-before")
                    shutil.rmtree(moved, ignore_errors=True)
                    os.rename(os.path.join(other, flavour), moved)
        else:
            print(f"run.py: the serde project's rows left out: no serde_derive 1 in {gen.DEBIAN_REGISTRY} "
                  "(Debian's librust-serde-derive-dev)")
            parts.discard("serde")

    thiserror = (ensure_thiserror(gen.DEBIAN_REGISTRY)
                 if parts & {"rebuild", "cold", "serde", "zero", "zero-error", "error", "moved"} else None)
    peers = PEERS if thiserror else tuple(p for p in PEERS if p != "thiserror")
    measured = ("derive",) + peers + (("source",) if viewer else ())
    print(f"machine: {os.cpu_count()} cores, {len(os.sched_getaffinity(0))} of them for this run; {version(['rustc', '--version'])}; "
          f"{version(['rustc', '+nightly', '--version'])}; "
          f"C++: {version([os.environ.get('CXX', 'c++'), '--version']).splitlines()[0]}"
          + (f"; {thiserror} from {gen.DEBIAN_REGISTRY}" if thiserror else ""))
    print(f"crate: {args.items} items, {messages} messages; {args.rounds} interleaved rounds")
    if viewer:
        print(f"source mode: blocks written by {os.path.relpath(viewer, repo)} --write")
    lines = check_same_output(items_dir, os.path.join(args.target, "rebuild-examples"), measured)
    print(f"{', '.join(measured)}: each prints the same {lines} lines")
    for part, fifty_dir, what in fifties:
        if part in parts:
            lines = check_same_output(fifty_dir, os.path.join(args.target, "rebuild-examples"), measured)
            print(f"{what}, {', '.join(measured)}: each prints the same {lines} lines")
    moves = Series(("moved",))
    if "moved" in parts:
        # Each round moves a fresh copy of the thiserror crate's file.
        for _ in range(args.rounds):
            moves.add("moved", gen.write_moved(items_dir, repo, viewer))
        lines = check_same_output(items_dir, os.path.join(args.target, "rebuild-examples"), ("thiserror", "moved"))
        print(f"thiserror, moved by tolvane-expand --from-thiserror: each prints the same {lines} lines")
    if "error" in parts:
        error_flavours = ("derive", "path") + peers + (("source",) if viewer else ())
        lines = check_same_output(error_dir, os.path.join(args.target, "rebuild-examples"), error_flavours)
        print(f"the error item, {', '.join(error_flavours)}: each prints the same {lines} lines")
    sys.stdout.flush()

    rows = []
    per_item = None
    derived = (("derive", "tolvane's derive, macro built"),)
    in_source = (("source", "in source mode, no macro"),) if viewer else ()
    if "rebuild" in parts:
        bench_rebuild(items_dir, args.target, args.rounds, rows, derived + in_source, peers)
    if "cold" in parts:
        bench_cold(one_dir, args.target, args.rounds, rows, peers, leads=FROM_REGISTRY_AND_BY_PATH
                   + ((("before", "--before from a registry"),) if before else ()))
    if "error" in parts:
        bench_cold(error_dir, args.target, args.rounds, rows, peers, "one error type (Display and Error)",
                   FROM_REGISTRY_AND_BY_PATH + in_source)
    if "serde" in parts:
        bench_serde(serde_dir, args.target, args.rounds, rows, peers, bool(before))
    for part, fifty_dir, what in fifties:
        if part in parts:
            leads = in_source + (("derive", "tolvane's derive from a registry"),)
            bench_cold(fifty_dir, args.target, args.rounds, rows, peers, what, leads)
            bench_rebuild(fifty_dir, args.target, args.rounds, rows, in_source + derived, peers, what, ("check",))
    if "expand" in parts:
        per_item = bench_expand(items_dir, args.target, args.rounds, rows, args.items, ("derive", "hand"),
                                "tolvane's derive")
        if viewer:
            bench_expand(items_dir, args.target, args.rounds, rows, args.items, ("source", "hand"),
                         "in source mode, no macro")

    print()
    print("| median [min–max] | tolvane | thiserror | hand-written | tolvane / hand-written | tolvane / thiserror |"
          + (" tolvane / --before |" if before else ""))
    print("| --- | --- | --- | --- | --- | --- |" + (" --- |" if before else ""))
    for label, series in rows:
        print(f"| {label.format(items=f'{args.items:,}')} | {series.cell('derive')} | {series.cell('thiserror')} | "
              f"{series.cell('hand')} | {series.ratio_cell('hand')} | {series.ratio_cell('thiserror')} |"
              + (f" {series.ratio_cell(against_before(series.flavours[0], label))} |" if before else ""))
    if per_item is not None:
        print(f"| macro-expansion time tolvane adds per item (µs) | {per_item.cell('derive', 1e6, 1)} "
              "| – | – | – | – |")
    if "moved" in parts:
        print(f"| tolvane-expand --from-thiserror on the thiserror crate's file, {args.items:,} items (s) "
              f"| {moves.cell('derive', 1.0, 3)} | – | – | – | – |")
    if viewer:
        print()
        print("Rows \"in source mode\" show, in the tolvane column, the same items marked for source mode, their "
              "Display impls written into the source by tolvane-expand --write: the derive's code with no macro.")

if __name__ == "__main__":
    main()
