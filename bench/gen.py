#!/usr/bin/env python3
"""Generates a realistic crate of N items with Display messages, in three flavours.

  derive/     every item `#[derive(tolvane::Display)]`, its message in doc
              comments or `#[tolvane("...")]`
  hand/       the same items and the same messages as explicit
              `impl core::fmt::Display` blocks, the crate depending on nothing
  thiserror/  the same items `#[derive(Debug, thiserror::Error)]`, each message
              an `#[error("...")]` (an enum's prefix written into every
              variant's message), thiserror taken from a directory source
              (Debian's packaged crates), offline
  source/     with a viewer given: the same items in source mode, each marked
              `// tolvane: Display`, its messages in doc comments (an enum's
              prefix written into every variant's), and the Display impls that
              `tolvane-expand --write` puts after them; no dependency

Every crate carries `examples/all.rs`, which prints one value of every item and
every variant; the flavours must print the same lines (bench/run.py checks
that). The mix: unit, named and tuple structs, enums with unit, tuple and
named variants (some with the enum's prefix), messages with and without
placeholders and format options (`{x:>8}`, `{0:?}`), multi-line doc comments, and generic
items (unbounded and bounded type parameters, lifetimes, const parameters and
where clauses). The output depends only on N and the seed.

    python3 bench/gen.py --items 2000 --out /tmp/crates --tolvane /path/to/tolvane
"""

import argparse
import os
import random
import subprocess
import time

# A field type: (Rust type, how a sample value is written, whether it is
# Display, whether an integer (hex and zero-padding apply), whether a float).
TYPES = [
    ("u8", "7", True, True, False),
    ("u16", "300", True, True, False),
    ("u32", "70000", True, True, False),
    ("u64", "12345678901", True, True, False),
    ("i32", "-42", True, True, False),
    ("i64", "-9000000000", True, True, False),
    ("usize", "4096", True, True, False),
    ("String", 'String::from("sda1")', True, False, False),
    ("&'static str", '"eth0"', True, False, False),
    ("bool", "true", True, False, False),
    ("char", "'q'", True, False, False),
    ("f64", "2.5", True, False, True),
    ("std::path::PathBuf", 'std::path::PathBuf::from("/etc/app.toml")', False, False, False),
    ("Vec<u8>", "vec![1, 2, 3]", False, False, False),
    ("Option<u32>", "Some(9)", False, False, False),
    ("std::io::ErrorKind", "std::io::ErrorKind::NotFound", False, False, False),
    ("(u8, u16)", "(1, 2)", False, False, False),
]

WORDS = (
    "disk full cannot open file connection reset by peer timed out waiting for lock "
    "invalid header checksum mismatch unexpected end of input permission denied "
    "quota exceeded for user record not found duplicate key value out of range "
    "malformed request body unsupported version missing field configuration "
    "failed to parse address already in use retry limit reached buffer too small"
).split()

# No field is called `source`: thiserror takes such a field for the error's
# source, which must then be an error itself.
FIELD_NAMES = (
    "path name code line column offset len limit used size count index id port host "
    "key value kind origin expected found attempt retries version width height depth "
    "start end user group mode level"
).split()


class Rng:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def pick(self, seq):
        return self.r.choice(seq)

    def chance(self, p):
        return self.r.random() < p

    def between(self, lo, hi):
        return self.r.randint(lo, hi)

    def phrase(self, lo=2, hi=5):
        return " ".join(self.pick(WORDS) for _ in range(self.between(lo, hi)))


class Field:
    """A field: its name (None when positional), type and sample value."""

    def __init__(self, name, ty, sample, display, integer, floating):
        self.name, self.ty, self.sample = name, ty, sample
        self.display, self.integer, self.floating = display, integer, floating


def make_fields(rng, count, named):
    names = rng.r.sample(FIELD_NAMES, count)
    out = []
    for i in range(count):
        ty = rng.pick(TYPES)
        out.append(Field(names[i] if named else None, *ty))
    return out


def options_for(rng, field):
    """Format options for a placeholder of `field` (`:>8`, `:?`), often none."""
    if not field.display:
        return rng.pick([":?", ":?", ":#?"]) if field.ty != "std::path::PathBuf" else ":?"
    if field.integer:
        return rng.pick(["", "", "", ":>8", ":04", ":x", ":#x", ":<6"])
    if field.floating:
        return rng.pick(["", ":.2", ":>10.3"])
    return rng.pick(["", "", "", ":>12", ":<10", ":^9", ":?"])


def message(rng, fields, all_fields=False):
    """A message over some of `fields`, the shorthand form and the pieces of
    the explicit write: (shorthand text, format text, [(field, index, options)])."""
    # Now and then a field is left out of the message.
    used = fields if all_fields else [f for f in fields if rng.chance(0.7)]
    lead = rng.phrase(1, 3)
    shorthand, plain, args = [lead], [lead], []
    for index, f in enumerate(fields):
        if f not in used:
            continue
        opts = options_for(rng, f)
        key = f.name if f.name is not None else str(index)
        glue = rng.pick([": ", " ", " at ", ", got ", " ("])
        close = ")" if glue == " (" else ""
        shorthand.append(f"{glue}{{{key}{opts}}}{close}")
        plain.append(f"{glue}{{{opts}}}{close}")
        args.append((f, index, opts))
    if rng.chance(0.08):
        # Literal braces, escaped in both forms.
        shorthand.append(" {{raw}}")
        plain.append(" {{raw}}")
    return "".join(shorthand), "".join(plain), args


def rust_str(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def doc_lines(rng, text):
    """Doc comment lines for `text`; now and then split over two lines (the
    derive joins them with one blank)."""
    words = text.split(" ")
    if len(words) > 3 and rng.chance(0.15):
        cut = len(words) // 2
        # Never split inside a placeholder: only at a blank outside braces.
        first, second = " ".join(words[:cut]), " ".join(words[cut:])
        if first.count("{") == first.count("}"):
            return [f"/// {first}", f"/// {second}"]
    return [f"/// {text}"]


class Item:
    """One generated item: its text in each flavour, the sample expressions
    for examples/all.rs, and the head of its hand-written Display impl (after
    `impl`)."""

    def __init__(self, derive, hand, thiserror, source, samples, head):
        self.text = {"derive": derive, "hand": hand, "thiserror": thiserror, "source": source}
        self.samples = samples
        self.head = head

    def with_error(self, flavour):
        """The item's text in FLAVOUR with Error beside Display: derived,
        asked for on the mark, or hand-written with the Display impl's
        bounds; thiserror's derive is Error already."""
        if flavour == "derive":
            return self.text[flavour].replace(DERIVE, DERIVE_WITH_ERROR, 1)
        if flavour == "source":
            return self.text[flavour].replace(SOURCE_MARK, SOURCE_MARK_WITH_ERROR, 1)
        if flavour == "hand":
            return self.text[flavour] + "\n" + error_impl(self.head)
        return self.text[flavour]


def fields_decl(fields, named):
    if named:
        return "{ " + " ".join(f"pub {f.name}: {f.ty}," for f in fields) + " }"
    return "(" + ", ".join(f"pub {f.ty}" for f in fields) + ")"


def sample_of(path, fields, named, override=None):
    override = override or {}
    values = [override.get(i, f.sample) for i, f in enumerate(fields)]
    if named:
        return path + " { " + ", ".join(f"{f.name}: {v}" for f, v in zip(fields, values)) + " }"
    if not fields:
        return path
    return path + "(" + ", ".join(values) + ")"


def write_call(plain, args, access):
    parts = ", ".join(access(f, i) for f, i, _ in args)
    return f"write!(f, {rust_str(plain)}{', ' + parts if parts else ''})"


def message_attr(rng, text, lines, source):
    """The derive's message: `#[tolvane("...")]` now and then, else docs,
    added to LINES; the source flavour's, always docs, to SOURCE."""
    if rng.chance(0.2):
        lines.append(f"#[tolvane({rust_str(text)})]")
        source.append(f"/// {text}")
    else:
        docs = doc_lines(rng, text)
        lines.extend(docs)
        source.extend(docs)


# What marks an item for source mode, above its doc comments and attributes.
SOURCE_MARK = "// tolvane: Display"
SOURCE_MARK_WITH_ERROR = "// tolvane: Display, Error"

DERIVE = "#[derive(Debug, tolvane::Display)]"
DERIVE_WITH_ERROR = "#[derive(Debug, tolvane::Display, tolvane::Error)]"


def error_attr(text):
    """The thiserror flavour's message."""
    return f"#[error({rust_str(text)})]"


THISERROR_DERIVE = "#[derive(Debug, thiserror::Error)]"


def display_impl(head, body):
    """The hand-written flavour's impl: `impl` HEAD, then `fmt` with BODY's lines."""
    return ([f"impl{head} {{", "    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {"]
            + ["        " + line for line in body] + ["    }", "}"])


def error_impl(head):
    """The hand-written flavour's Error impl beside the Display impl of HEAD:
    its bounds, and Debug, which Error asks of the type."""
    head = head.replace(" core::fmt::Display for ", " std::error::Error for ", 1)
    if not head.startswith("<"):
        return f"impl{head} {{}}"
    return f"impl{head}{', ' if ' where ' in head else ' where '}Self: core::fmt::Debug {{}}"


def gen_struct(rng, n):
    name = f"Item{n}Error"
    shape = rng.pick(["unit", "named", "named", "named", "tuple", "tuple"])
    fields = [] if shape == "unit" else make_fields(rng, rng.between(1, 4), shape == "named")
    named = shape == "named"
    short, plain, args = message(rng, fields)
    d, docs = [DERIVE], []
    message_attr(rng, short, d, docs)
    if shape == "unit":
        decl = f"pub struct {name};"
    elif named:
        decl = f"pub struct {name} {fields_decl(fields, True)}"
    else:
        decl = f"pub struct {name}{fields_decl(fields, False)};"
    d.append(decl)
    access = (lambda f, i: f"self.{f.name}") if named else (lambda f, i: f"self.{i}")
    h = ["#[derive(Debug)]", decl,
         *display_impl(f" core::fmt::Display for {name}", [write_call(plain, args, access)])]
    t = [THISERROR_DERIVE, error_attr(short), decl]
    src = [SOURCE_MARK, *docs, "#[derive(Debug)]", decl]
    return Item("\n".join(d), "\n".join(h), "\n".join(t), "\n".join(src),
                [sample_of(name, fields, named) if fields else name], f" core::fmt::Display for {name}")


def gen_enum(rng, n):
    name = f"Item{n}Fault"
    prefixed = rng.chance(0.2)
    d = [DERIVE]
    prefix = rng.phrase(1, 3)
    if prefixed:
        d.append("#[prefix_enum_doc_attributes]")
        d.append(f"/// {prefix}")
    variants = []
    for v in range(rng.between(2, 6)):
        shape = rng.pick(["unit", "unit", "tuple", "tuple", "named", "named"])
        fields = [] if shape == "unit" else make_fields(rng, rng.between(1, 3), shape == "named")
        variants.append((f"V{v}{rng.pick(['Full', 'Closed', 'Missing', 'Invalid', 'Busy'])}",
                         shape, fields, message(rng, fields)))
    d.append(f"pub enum {name} {{")
    h = ["#[derive(Debug)]", f"pub enum {name} {{"]
    t = [THISERROR_DERIVE, f"pub enum {name} {{"]
    src = [SOURCE_MARK, "#[derive(Debug)]", f"pub enum {name} {{"]
    arms, samples = [], []
    for vname, shape, fields, (short, plain, args) in variants:
        if shape == "unit":
            decl = f"{vname},"
        elif shape == "tuple":
            decl = f"{vname}(" + ", ".join(f.ty for f in fields) + "),"
        else:
            decl = f"{vname} {{ " + " ".join(f"{f.name}: {f.ty}," for f in fields) + " },"
        lines, docs = [], []
        message_attr(rng, short, lines, docs)
        d.extend("    " + l for l in lines)
        d.append("    " + decl)
        src.extend("    " + l for l in ([f"/// {prefix}: {short}"] if prefixed else docs))
        src.append("    " + decl)
        h.append("    " + decl)
        t.append("    " + error_attr(f"{prefix}: {short}" if prefixed else short))
        t.append("    " + decl)
        used = {i for _, i, _ in args}
        if shape == "unit":
            pattern = f"Self::{vname}"
        elif shape == "named":
            names = [f.name for i, f in enumerate(fields) if i in used]
            rest = ", .." if len(names) < len(fields) else ""
            pattern = f"Self::{vname} {{ {', '.join(names)}{rest} }}"
            if not names:
                pattern = f"Self::{vname} {{ .. }}"
        else:
            pattern = f"Self::{vname}(" + ", ".join(
                f"_{i}" if i in used else "_" for i in range(len(fields))) + ")"
        access = (lambda f, i: f.name) if shape == "named" else (lambda f, i: f"_{i}")
        arms.append(f"            {pattern} => {write_call(plain, args, access)},")
        path = f"{name}::{vname}"
        samples.append(sample_of(path, fields, shape == "named") if fields else path)
    d.append("}")
    h.append("}")
    t.append("}")
    src.append("}")
    body = [f"write!(f, {rust_str(prefix + ': ')})?;"] if prefixed else []
    body += ["match self {"] + [arm.removeprefix("        ") for arm in arms] + ["}"]
    head = f" core::fmt::Display for {name}"
    h += display_impl(head, body)
    return Item("\n".join(d), "\n".join(h), "\n".join(t), "\n".join(src), samples, head)


# The generic structs users write, by kind: the name's suffix, how many words
# lead the message (fewest, most), the message, the declaration after the
# name, the hand-written impl's head after `impl`, its format text and
# arguments, and a sample value. WORDS stands for the leading words, NAME for
# the item's name.
GENERIC_STRUCTS = {
    "unbounded": ("Context", (1, 3), "WORDS {context}: {inner}",
                  "<E> { pub context: &'static str, pub inner: E }",
                  "<E: core::fmt::Display> core::fmt::Display for NAME<E>",
                  "WORDS {}: {}", "self.context, self.inner", 'NAME { context: "reading", inner: 5u32 }'),
    "bounded": ("Unexpected", (1, 2), "WORDS {found:?} at {line}:{column}",
                "<T: core::fmt::Debug> { pub found: T, pub line: usize, pub column: usize }",
                "<T: core::fmt::Debug> core::fmt::Display for NAME<T>",
                "WORDS {:?} at {}:{}", "self.found, self.line, self.column", "NAME { found: 'x', line: 3, column: 14 }"),
    "lifetime": ("Token", (1, 2), "WORDS `{text}` ({len} bytes)",
                 "<'a> { pub text: &'a str, pub len: usize }",
                 "<'a> core::fmt::Display for NAME<'a>",
                 "WORDS `{}` ({} bytes)", "self.text, self.len", 'NAME { text: "fn", len: 2 }'),
    "const": ("Block", (1, 2), "WORDS {0:?} in block {1}",
              "<const N: usize>(pub [u8; N], pub u32);",
              "<const N: usize> core::fmt::Display for NAME<N>",
              "WORDS {:?} in block {}", "self.0, self.1", "NAME([1u8, 2], 7)"),
    "where": ("Pair", (1, 2), "WORDS {0:?} and {1}",
              "<A, B>(pub A, pub B) where A: core::fmt::Debug;",
              "<A, B> core::fmt::Display for NAME<A, B> where A: core::fmt::Debug, B: core::fmt::Display",
              "WORDS {:?} and {}", "self.0, self.1", 'NAME(vec![1u8], "b")'),
}


def gen_generic(rng, n):
    """A generic item, one of a few shapes users write."""
    kind = rng.pick(["unbounded", "bounded", "lifetime", "const", "where", "enum"])
    if kind in GENERIC_STRUCTS:
        suffix, (fewest, most), message, rest, head, plain, args, sample = GENERIC_STRUCTS[kind]
        name, words = f"Item{n}{suffix}", rng.phrase(fewest, most)

        def fill(text):
            return text.replace("NAME", name).replace("WORDS", words)

        decl = f"pub struct {name}{rest}"
        h = ["#[derive(Debug)]", decl,
             *display_impl(fill(head), [f"write!(f, {rust_str(fill(plain))}, {args})"])]
        return Item(f"{DERIVE}\n/// {fill(message)}\n{decl}", "\n".join(h),
                    f"{THISERROR_DERIVE}\n{error_attr(fill(message))}\n{decl}",
                    f"{SOURCE_MARK}\n/// {fill(message)}\n#[derive(Debug)]\n{decl}", [fill(sample)], fill(head))
    name = f"Item{n}Wrapped"
    words, other = rng.phrase(1, 2), rng.phrase(2, 3)
    inner, code = f"{words}: {{0}}", f"{other} {{code:>5}}"
    variants = [f"    /// {inner}", "    Inner(E),", f"    /// {code}", "    Other { code: u32 },", "}"]
    d = [DERIVE, f"pub enum {name}<E> {{", *variants]
    src = [SOURCE_MARK, "#[derive(Debug)]", f"pub enum {name}<E> {{", *variants]
    head = f"<E: core::fmt::Display> core::fmt::Display for {name}<E>"
    h = ["#[derive(Debug)]", f"pub enum {name}<E> {{", "    Inner(E),", "    Other { code: u32 },", "}",
         *display_impl(head, [
             "match self {",
             f"    Self::Inner(_0) => write!(f, {rust_str(words + ': {}')}, _0),",
             f"    Self::Other {{ code }} => write!(f, {rust_str(other + ' {:>5}')}, code),",
             "}"])]
    t = [THISERROR_DERIVE, f"pub enum {name}<E> {{",
         f"    {error_attr(inner)}", "    Inner(E),", f"    {error_attr(code)}",
         "    Other { code: u32 },", "}"]
    return Item("\n".join(d), "\n".join(h), "\n".join(t), "\n".join(src),
                [f"{name}::<u8>::Inner(4)", f"{name}::<u8>::Other {{ code: 17 }}"], head)


def gen_item(rng, n):
    roll = rng.r.random()
    if n == 0 or roll < 0.45:
        return gen_struct(rng, n)
    if roll < 0.88:
        return gen_enum(rng, n)
    return gen_generic(rng, n)


HEADER = """//! Generated by bench/gen.py ({flavour}, {items} items, seed {seed}): do not edit.
#![allow(clippy::all)]
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def write_manifest(crate, text):
    """Writes CRATE's Cargo.toml and drops the Cargo.lock of an earlier run:
    a package of tolvane made again has another checksum, which cargo
    refuses against the old lock."""
    write(os.path.join(crate, "Cargo.toml"), text)
    lock = os.path.join(crate, "Cargo.lock")
    if os.path.exists(lock):
        os.remove(lock)


FLAVOURS = ("derive", "hand", "thiserror")

# Where Debian's librust-*-dev packages put their crates' sources.
DEBIAN_REGISTRY = "/usr/share/cargo/registry"


def source_replacement(registry):
    """A crate's .cargo/config.toml that takes crates from the directory
    source REGISTRY, offline, as a registry's crates are taken."""
    return ('[source.crates-io]\nreplace-with = "local"\n\n'
            f'[source.local]\ndirectory = "{registry}"\n')


def write_flavour(crate, name, flavour, tolvane, registry, tolvane_registry):
    """Writes CRATE's manifest for FLAVOUR: thiserror taken from the
    directory source REGISTRY; tolvane by path from the repository TOLVANE,
    or with TOLVANE_REGISTRY from its package in that directory source."""
    derive_dep = (f'tolvane = {{ path = "{os.path.abspath(tolvane)}" }}\n' if tolvane_registry is None
                  else 'tolvane = "0.1"\n')
    deps = {"derive": derive_dep, "hand": "", "thiserror": 'thiserror = "1"\n', "source": ""}
    write_manifest(crate,
                   f'[package]\nname = "{name}"\nversion = "0.1.0"\nedition = "2021"\n'
                   f"publish = false\n\n[dependencies]\n{deps[flavour]}\n[workspace]\n")
    if flavour == "thiserror":
        write(os.path.join(crate, ".cargo", "config.toml"), source_replacement(registry))
    if flavour == "derive" and tolvane_registry is not None:
        write(os.path.join(crate, ".cargo", "config.toml"), source_replacement(tolvane_registry))


def write_blocks(viewer, path):
    """Writes the source flavour's blocks into PATH with `VIEWER --write`."""
    subprocess.run([viewer, "--write", path], check=True, stderr=subprocess.DEVNULL)


def generate(items, seed, out_dir, tolvane, name_prefix="bench", registry=DEBIAN_REGISTRY,
             tolvane_registry=None, viewer=None, error=False):
    """Writes OUT/derive, OUT/hand and OUT/thiserror (which takes thiserror
    from the directory source REGISTRY), and with VIEWER (tolvane-expand)
    OUT/source, its blocks written by `VIEWER --write`; returns the number of
    messages. OUT/derive depends on the repository TOLVANE by path, or, with
    TOLVANE_REGISTRY, on its package in that directory source, as a user
    who takes it from a registry does. With ERROR, every item has Error
    beside Display (`Item.with_error`)."""
    rng = Rng(seed)
    generated = [gen_item(rng, n) for n in range(items)]
    messages = sum(len(i.samples) for i in generated)
    for flavour in FLAVOURS + (("source",) if viewer else ()):
        crate = os.path.join(out_dir, flavour)
        write_flavour(crate, f"{name_prefix}_{flavour}", flavour, tolvane, registry, tolvane_registry)
        body = [HEADER.format(flavour=flavour, items=items, seed=seed)]
        for item in generated:
            body.append(item.with_error(flavour) if error else item.text[flavour])
            body.append("")
        write(os.path.join(crate, "src", "lib.rs"), "\n".join(body))
        if flavour == "source":
            write_blocks(viewer, os.path.join(crate, "src", "lib.rs"))
        lib = f"{name_prefix}_{flavour}"
        lines = [f"use {lib}::*;", "", "fn main() {"]
        # An Error's message is printed through `dyn Error`, so each flavour must implement it.
        shown = "&{} as &dyn std::error::Error" if error else "{}"
        for item in generated:
            for sample in item.samples:
                lines.append(f"    println!(\"{{}}\", {shown.format(sample)});")
        lines.append("}")
        write(os.path.join(crate, "examples", "all.rs"), "\n".join(lines) + "\n")
    return messages


def write_moved(out_dir, tolvane, viewer, name_prefix="bench"):
    """Writes OUT/moved: OUT/thiserror's crate (generate) with its types
    moved by `VIEWER --from-thiserror`, depending on the repository TOLVANE
    by path. Returns the seconds the move took."""
    crate = os.path.join(out_dir, "moved")
    write_flavour(crate, f"{name_prefix}_moved", "derive", tolvane, DEBIAN_REGISTRY, None)
    for part in (("src", "lib.rs"), ("examples", "all.rs")):
        with open(os.path.join(out_dir, "thiserror", *part), encoding="utf-8") as original:
            text = original.read()
        if part[0] == "examples":
            text = text.replace(f"use {name_prefix}_thiserror::*;", f"use {name_prefix}_moved::*;", 1)
        write(os.path.join(crate, *part), text)
    start = time.perf_counter()
    subprocess.run([viewer, "--from-thiserror", os.path.join(crate, "src", "lib.rs")], check=True,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


# The one-item crate of an error type: an enum whose Display and Error come
# from the derive, with a `#[from]` source and a `#[source]` field; the same
# enum with thiserror, with hand-written impls, and in source mode (its
# field marks for the derive's attributes, the blocks written by the
# viewer). NAME stands for the crate's name in the example.
ERROR_ITEM = {
    "derive": """#[derive(Debug, tolvane::Display, tolvane::Error)]
pub enum LoadError {
    /// cannot read the configuration
    Io(#[from] std::io::Error),
    /// bad value {value:?} for {key}
    Parse {
        key: String,
        value: String,
        #[source]
        cause: std::num::ParseIntError,
    },
    /// the configuration is empty
    Empty,
}
""",
    "thiserror": """#[derive(Debug, thiserror::Error)]
pub enum LoadError {
    #[error("cannot read the configuration")]
    Io(#[from] std::io::Error),
    #[error("bad value {value:?} for {key}")]
    Parse {
        key: String,
        value: String,
        #[source]
        cause: std::num::ParseIntError,
    },
    #[error("the configuration is empty")]
    Empty,
}
""",
    "source": """// tolvane: Display, Error
#[derive(Debug)]
pub enum LoadError {
    /// cannot read the configuration
    // tolvane: from
    Io(std::io::Error),
    /// bad value {value:?} for {key}
    Parse {
        key: String,
        value: String,
        // tolvane: source
        cause: std::num::ParseIntError,
    },
    /// the configuration is empty
    Empty,
}
""",
    "hand": """#[derive(Debug)]
pub enum LoadError {
    Io(std::io::Error),
    Parse {
        key: String,
        value: String,
        cause: std::num::ParseIntError,
    },
    Empty,
}

impl core::fmt::Display for LoadError {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        match self {
            Self::Io(_) => f.write_str("cannot read the configuration"),
            Self::Parse { key, value, .. } => write!(f, "bad value {:?} for {}", value, key),
            Self::Empty => f.write_str("the configuration is empty"),
        }
    }
}

impl std::error::Error for LoadError {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            Self::Io(source) => Some(source),
            Self::Parse { cause, .. } => Some(cause),
            Self::Empty => None,
        }
    }
}

impl From<std::io::Error> for LoadError {
    fn from(source: std::io::Error) -> Self {
        Self::Io(source)
    }
}
""",
}

# Prints every variant of the error item with its chain of sources; the
# `?` conversion from io::Error makes the first.
ERROR_EXAMPLE = """use NAME::LoadError;

fn read() -> Result<(), LoadError> {
    Err(std::io::Error::new(std::io::ErrorKind::NotFound, "no such file"))?;
    Ok(())
}

fn main() {
    let cause = "12x".parse::<u32>().unwrap_err();
    let parse = LoadError::Parse { key: "port".to_string(), value: "12x".to_string(), cause };
    for error in [read().unwrap_err(), parse, LoadError::Empty] {
        let mut line = error.to_string();
        let mut source = std::error::Error::source(&error);
        while let Some(link) = source {
            line += &format!(" <- {}", link);
            source = link.source();
        }
        println!("{}", line);
    }
}
"""


def generate_error(out_dir, tolvane, name_prefix="error", registry=DEBIAN_REGISTRY, tolvane_registry=None,
                   viewer=None):
    """Writes the one-item crate of an error type in OUT/derive, OUT/thiserror
    and OUT/hand, and with VIEWER in OUT/source, each with examples/all.rs
    printing every variant and its sources; dependencies and the source
    flavour's blocks as `generate` makes them."""
    for flavour in FLAVOURS + (("source",) if viewer else ()):
        crate = os.path.join(out_dir, flavour)
        name = f"{name_prefix}_{flavour}"
        write_flavour(crate, name, flavour, tolvane, registry, tolvane_registry)
        lib = os.path.join(crate, "src", "lib.rs")
        write(lib, f"//! Generated by bench/gen.py (the error item, {flavour}): do not edit.\n\n" + ERROR_ITEM[flavour])
        if flavour == "source":
            write_blocks(viewer, lib)
        write(os.path.join(crate, "examples", "all.rs"), ERROR_EXAMPLE.replace("NAME", name))


# The project that already builds syn: records serialised through serde's
# derive (Debian's serde_derive, which builds syn 1 as thiserror does). serde
# itself is not packaged here, so the derive's output is pointed at a module
# holding the few traits it calls, in serde's own layout.
SERDE_SHIM = """pub mod serde {
    pub mod ser {
        pub trait Serialize {
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error>;
        }
        pub trait Serializer: Sized {
            type Ok;
            type Error;
            type SerializeStruct: SerializeStruct<Ok = Self::Ok, Error = Self::Error>;
            fn serialize_struct(self, name: &'static str, len: usize) -> Result<Self::SerializeStruct, Self::Error>;
            fn serialize_u64(self, value: u64) -> Result<Self::Ok, Self::Error>;
            fn serialize_str(self, value: &str) -> Result<Self::Ok, Self::Error>;
            fn serialize_bool(self, value: bool) -> Result<Self::Ok, Self::Error>;
        }
        pub trait SerializeStruct {
            type Ok;
            type Error;
            fn serialize_field<T: ?Sized + Serialize>(&mut self, key: &'static str, value: &T) -> Result<(), Self::Error>;
            fn end(self) -> Result<Self::Ok, Self::Error>;
        }
        impl Serialize for u64 {
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                serializer.serialize_u64(*self)
            }
        }
        impl Serialize for String {
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                serializer.serialize_str(self)
            }
        }
        impl Serialize for bool {
            fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
                serializer.serialize_bool(*self)
            }
        }
    }
    pub use ser::{Serialize, Serializer};
    pub mod __private {
        pub use core::result::Result::{self, Err, Ok};
    }
}
"""

SERDE_RECORD = """#[derive(serde_derive::Serialize)]
#[serde(crate = "crate::serde")]
pub struct Record{n} {{ pub id: u64, pub name: String, pub size: u64, pub active: bool }}
"""


def generate_serde_project(out_dir, tolvane, registry, records=20, seed=8):
    """Writes OUT/base, a crate of RECORDS records deriving serde's Serialize
    (serde_derive from the directory source REGISTRY), and beside it the same
    crate with one generated item added, in each flavour that adds a macro:
    OUT/derive (tolvane by path), OUT/registry (tolvane from REGISTRY, which
    must then hold its package), OUT/registry-error (the same, the item
    deriving Error beside Display), OUT/thiserror and OUT/hand (no macro
    added)."""
    item = gen_item(Rng(seed), 0)
    base = [HEADER.format(flavour="serde project", items=records, seed=seed), SERDE_SHIM]
    base += [SERDE_RECORD.format(n=n) for n in range(records)]
    deps = {"base": "", "derive": f'tolvane = {{ path = "{os.path.abspath(tolvane)}" }}\n',
            "registry": 'tolvane = "0.1"\n', "registry-error": 'tolvane = "0.1"\n', "thiserror": 'thiserror = "1"\n', "hand": ""}
    for flavour, dep in deps.items():
        crate = os.path.join(out_dir, flavour)
        write_manifest(crate,
                       '[package]\nname = "serde_project"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
                       f'[dependencies]\nserde_derive = "1"\n{dep}\n[workspace]\n')
        write(os.path.join(crate, ".cargo", "config.toml"), source_replacement(registry))
        added = ([] if flavour == "base" else [item.with_error("derive")] if flavour == "registry-error"
                 else [item.text["derive" if flavour == "registry" else flavour]])
        write(os.path.join(crate, "src", "lib.rs"), "\n".join(base + added) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=8)
    parser.add_argument("--out", default=os.path.join(here, "target", "crates", "items"))
    parser.add_argument("--tolvane", default=os.path.dirname(here), help="path of the tolvane crate")
    parser.add_argument("--registry", default=DEBIAN_REGISTRY, help="directory source holding thiserror")
    parser.add_argument("--viewer", help="tolvane-expand, to write the source flavour too")
    args = parser.parse_args()
    messages = generate(args.items, args.seed, args.out, args.tolvane, registry=args.registry, viewer=args.viewer)
    flavours = FLAVOURS + (("source",) if args.viewer else ())
    print(f"{args.items} items, {messages} messages: " + ", ".join(f"{args.out}/{f}" for f in flavours))


if __name__ == "__main__":
    main()
