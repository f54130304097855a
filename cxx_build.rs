// The C++ build shared by the build scripts of the macro (build.rs) and of
// tolvane-expand (tools/tolvane-expand/build.rs): compiles the sources of one
// library with the system C++ compiler into a static library and tells cargo
// to link it and the C++ runtime.
//
// Depends on nothing. A procedural macro runs on the host, so the
// host-prefixed variables win: CXX_<host>, HOST_CXX, CXX (and likewise for
// CXXFLAGS, AR and CXXSTDLIB), the way the ecosystem's build helpers read them.
//
// Build scripts are compiled unoptimised on every clean build of a user's
// crate, so this one is plain code: processes started and waited for, loops
// instead of iterator chains and sorts, few types.

use std::env;
use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};
use std::thread;

/// What one library is made of. Paths are relative to the repository root.
pub struct Library {
    pub name: &'static str,
    /// Every .cpp under these directories is compiled...
    pub sources: &'static [&'static str],
    /// ...except under these.
    pub excluded: &'static [&'static str],
    /// The `-I` directories.
    pub headers: &'static [&'static str],
}

/// The macro's core: the same set as CMakeLists.txt's `tolvane_core`.
#[allow(dead_code)] // each build script builds one of the two
pub const MACRO_CORE: Library = Library {
    name: "tolvane_core",
    sources: &["core/src"],
    excluded: &["core/src/lex"],
    headers: &["core/include"],
};

/// tolvane-expand: the core, the lexer, and the viewer with its `main`.
#[allow(dead_code)]
pub const VIEWER: Library = Library {
    name: "tolvane_expand",
    sources: &["core/src", "core/tools"],
    excluded: &[],
    headers: &["core/include", "core/tools"],
};

/// Our flags; the user's CXXFLAGS come after them and so can override them.
/// The warning set is the one CMakeLists.txt uses. -O1, measured against -O2:
/// the core runs about as fast (the derive's own time per item within a few
/// per cent) and compiles in a quarter less time; -O0 compiles faster still
/// but runs some twenty times slower, which every build of a user's crate
/// would pay. bench/README.md has the figures.
const OUR_FLAGS: &[&str] = &[
    "-std=c++20",
    "-O1",
    "-fPIC",
    "-fvisibility=hidden",
    "-fvisibility-inlines-hidden",
    "-Wall",
    "-Wextra",
    "-Wpedantic",
    "-Wshadow",
    "-Wconversion",
];

/// Builds `library` from the repository at `root` (relative to the package,
/// `/`-separated) and prints the lines that link it.
pub fn build(root: &str, library: &Library) {
    let out_dir = PathBuf::from(required("OUT_DIR"));
    let host = required("HOST");
    let target = required("TARGET");
    let root = repository(root);

    let cxx = tool(&host, "CXX", "c++");
    let mut flags = Vec::new();
    for flag in OUR_FLAGS {
        flags.push(flag.to_string());
    }
    if env_is("CI", "true") || env_is("TOLVANE_WERROR", "1") {
        flags.push("-Werror".to_string());
    }
    for dir in library.headers {
        flags.push(format!("-I{}", root.join(dir).display()));
    }
    flags.append(&mut split(&host_var(&host, "CXXFLAGS").unwrap_or_default()));

    let sources = sources(&root, library);
    let jobs = jobs();
    let units = unity_units(sources, &out_dir.join("unity"), jobs);
    let objects = compile_all(&cxx, &flags, &units, &out_dir.join("obj"), jobs);
    let archive_file = out_dir.join(format!("lib{}.a", library.name));
    archive(&tool(&host, "AR", "ar"), &archive_file, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", library.name);
    // The macro is a shared library that rustc loads, so the C++ runtime is
    // the system's shared one, as for any C++ program there: a static copy
    // would need PIC archives and bring a second set of exception machinery
    // into the process. The core's symbols are hidden and rustc exports only
    // the macro's registration, so nothing of ours meets rustc's own C++
    // (LLVM) by name.
    if let Some(runtime) = cxx_runtime(&host, &target) {
        println!("cargo:rustc-link-lib=dylib={runtime}");
    }
}

/// The repository root as an absolute path without `..` (diagnostics and
/// `#include` lines show it), from the package's directory.
fn repository(root: &str) -> PathBuf {
    let mut path = match env::current_dir() {
        Ok(dir) => dir,
        Err(e) => fail(&format!("no current directory: {e}")),
    };
    for part in root.split('/') {
        match part {
            "" | "." => {}
            ".." => {
                path.pop();
            }
            name => path.push(name),
        }
    }
    path
}

/// The C++ runtime to link: CXXSTDLIB if set (empty: none), else the
/// platform's usual one.
fn cxx_runtime(host: &str, target: &str) -> Option<String> {
    if let Some(name) = host_var(host, "CXXSTDLIB") {
        return if name.is_empty() { None } else { Some(name) };
    }
    for part in target.split('-') {
        if part == "apple" || part == "freebsd" || part == "openbsd" {
            return Some("c++".to_string());
        }
    }
    Some("stdc++".to_string())
}

/// The library's .cpp files, with a rerun-if-changed for every file and
/// directory under its source and header directories (the directories too,
/// so that adding a file reruns the script).
fn sources(root: &Path, library: &Library) -> Vec<PathBuf> {
    let mut headers = Vec::new();
    for dir in library.headers {
        if !library.sources.contains(dir) {
            walk(&root.join(dir), &mut headers);
        }
    }
    let mut files = Vec::new();
    for dir in library.sources {
        walk(&root.join(dir), &mut files);
    }
    let mut sources = Vec::new();
    for file in files {
        let mut wanted = file.extension() == Some("cpp".as_ref());
        for dir in library.excluded {
            wanted &= !file.starts_with(root.join(dir));
        }
        if wanted {
            sources.push(file);
        }
    }
    sources
}

fn walk(dir: &Path, files: &mut Vec<PathBuf>) {
    println!("cargo:rerun-if-changed={}", dir.display());
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => fail(&format!("cannot read {}: {e}", dir.display())),
    };
    for entry in entries {
        let path = match entry {
            Ok(entry) => entry.path(),
            Err(e) => fail(&format!("cannot read {}: {e}", dir.display())),
        };
        if path.is_dir() {
            walk(&path, files);
        } else {
            println!("cargo:rerun-if-changed={}", path.display());
            files.push(path);
        }
    }
}

/// The translation units to compile: the sources grouped into one unity file
/// per job (at most), each `#include`-ing its share, balanced by code size. Every
/// source's standard headers and templates are then compiled once per unit
/// instead of once per file: most of the core's compile time, so this is
/// what makes a cold build with few cores fast. Sources keep their own names
/// in diagnostics. The price: names internal to one source (anonymous
/// namespaces) share a unit with other sources' and must not clash with
/// them, which `cargo test` checks and CMake, compiling files apart, does
/// not. A path that an `#include` cannot spell is compiled alone.
fn unity_units(mut sources: Vec<PathBuf>, dir: &Path, jobs: usize) -> Vec<PathBuf> {
    let mut sizes = Vec::new();
    for source in &sources {
        sizes.push(code_size(source));
    }
    let count = jobs.clamp(1, sources.len().max(1));
    let mut weights = vec![0; count];
    let mut texts = vec![String::new(); count];
    let mut alone = Vec::new();
    // Largest first (ties by path, so that the units do not depend on the
    // order of the directory listing), each to the lightest unit.
    while !sources.is_empty() {
        let mut next = 0;
        for i in 1..sources.len() {
            let (a, b) = (sizes[i], sizes[next]);
            if a > b || (a == b && sources[i] < sources[next]) {
                next = i;
            }
        }
        let size = sizes.swap_remove(next);
        let source = sources.swap_remove(next);
        let text = match source.to_str() {
            Some(text) if !text.bytes().any(|b| b == b'"' || b == b'\\' || b == b'\n') => text,
            _ => {
                alone.push(source);
                continue;
            }
        };
        let mut lightest = 0;
        for i in 1..count {
            if weights[i] < weights[lightest] {
                lightest = i;
            }
        }
        weights[lightest] += size;
        texts[lightest] += &format!("#include \"{text}\"\n");
    }
    if let Err(e) = fs::create_dir_all(dir) {
        fail(&format!("cannot create {}: {e}", dir.display()));
    }
    let mut units = Vec::new();
    for (i, text) in texts.iter().enumerate() {
        if text.is_empty() {
            continue;
        }
        let file = dir.join(format!("unit{i}.cpp"));
        if let Err(e) = fs::write(&file, text) {
            fail(&format!("cannot write {}: {e}", file.display()));
        }
        units.push(file);
    }
    units.append(&mut alone);
    units
}

/// A source's weight for balancing units: the bytes of its lines that are
/// neither blank nor comments, which follows compile time far better than
/// the file's size (some files are mostly explanation).
fn code_size(source: &Path) -> u64 {
    let text = fs::read(source).unwrap_or_default();
    let mut size = 0;
    for line in text.split(|b| *b == b'\n') {
        let mut line = line;
        while let [b' ' | b'\t' | b'\r', rest @ ..] = line {
            line = rest;
        }
        while let [rest @ .., b' ' | b'\t' | b'\r'] = line {
            line = rest;
        }
        if !line.is_empty() && !line.starts_with(b"//") {
            size += line.len() as u64;
        }
    }
    size
}

/// A compiler process and where its output goes.
struct Job {
    child: Child,
    source: PathBuf,
    log: PathBuf,
}

/// Compiles every source, up to `jobs` processes at a time; the first
/// failure ends the build with the compiler's output once the running
/// compiles are done.
fn compile_all(
    cxx: &[String],
    flags: &[String],
    sources: &[PathBuf],
    obj_dir: &Path,
    jobs: usize,
) -> Vec<PathBuf> {
    if let Err(e) = fs::create_dir_all(obj_dir) {
        fail(&format!("cannot create {}: {e}", obj_dir.display()));
    }
    let mut objects = Vec::new();
    let mut running: Vec<Job> = Vec::new();
    let mut failure = None;
    for (i, source) in sources.iter().enumerate() {
        if running.len() >= jobs.max(1) {
            finish(running.remove(0), cxx, &mut failure);
        }
        if failure.is_some() {
            break;
        }
        let name = source.file_stem().unwrap_or_default().to_string_lossy();
        let object = obj_dir.join(format!("{i}-{name}.o"));
        running.push(start(cxx, flags, source, &object));
        objects.push(object);
    }
    for job in running {
        finish(job, cxx, &mut failure);
    }
    if let Some(message) = failure {
        fail(&message);
    }
    objects
}

/// Starts the compiler on one source, its stdout and stderr into a log file
/// beside the object, so that parallel compiles do not interleave.
fn start(cxx: &[String], flags: &[String], source: &Path, object: &Path) -> Job {
    let log = object.with_extension("log");
    let (out, err) = match File::create(&log) {
        Ok(file) => match file.try_clone() {
            Ok(copy) => (copy, file),
            Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
        },
        Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
    };
    let mut command = Command::new(&cxx[0]);
    command.args(&cxx[1..]).args(flags).arg("-c").arg(source).arg("-o").arg(object);
    command.stdout(Stdio::from(out)).stderr(Stdio::from(err));
    match command.spawn() {
        Ok(child) => Job {
            child,
            source: source.to_path_buf(),
            log,
        },
        Err(e) => fail(&format!(
            "could not run the C++ compiler `{}`: {e}; set CXX",
            cxx[0]
        )),
    }
}

/// Waits for a compile and shows its output (warnings too: they go to the
/// build log that `cargo -vv` shows); a failure is kept if it is the first.
fn finish(mut job: Job, cxx: &[String], failure: &mut Option<String>) {
    let status = job.child.wait();
    let output = fs::read(&job.log).unwrap_or_default();
    eprint!("{}", String::from_utf8_lossy(&output));
    let status = match status {
        Ok(status) if status.success() => return,
        Ok(status) => status.to_string(),
        Err(e) => e.to_string(),
    };
    if failure.is_none() {
        *failure = Some(format!(
            "compiling {} with `{}` failed ({status}); the compiler's output is above",
            job.source.display(),
            cxx.join(" "),
        ));
    }
}

fn archive(ar: &[String], library: &Path, objects: &[PathBuf]) {
    // `ar crs` adds to an existing archive; start afresh so a removed source
    // leaves nothing behind.
    let _ = fs::remove_file(library);
    let output = Command::new(&ar[0])
        .args(&ar[1..])
        .arg("crs")
        .arg(library)
        .args(objects)
        .output();
    let output = match output {
        Ok(output) => output,
        Err(e) => fail(&format!("could not run the archiver `{}`: {e}; set AR", ar[0])),
    };
    if !output.status.success() {
        eprint!(
            "{}{}",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        );
        fail(&format!(
            "`{} crs` failed ({}); its output is above",
            ar.join(" "),
            output.status
        ));
    }
}

/// A tool and its leading arguments (`CXX="ccache g++"`), from the variables
/// read host-first, else `default`.
fn tool(host: &str, name: &str, default: &str) -> Vec<String> {
    let words = split(&host_var(host, name).unwrap_or_default());
    if words.is_empty() {
        vec![default.to_string()]
    } else {
        words
    }
}

/// The first of NAME_<host>, NAME_<host with _>, HOST_NAME, NAME that is set.
fn host_var(host: &str, name: &str) -> Option<String> {
    let names = [
        format!("{name}_{host}"),
        format!("{name}_{}", underscored(host)),
        format!("HOST_{name}"),
        name.to_string(),
    ];
    for name in &names {
        println!("cargo:rerun-if-env-changed={name}");
        if env::var_os(name).is_some() {
            return Some(required(name));
        }
    }
    None
}

fn underscored(host: &str) -> String {
    let mut text = String::new();
    for c in host.chars() {
        text.push(if c == '-' { '_' } else { c });
    }
    text
}

fn env_is(name: &str, value: &str) -> bool {
    println!("cargo:rerun-if-env-changed={name}");
    env::var_os(name).map_or(false, |v| v == value)
}

fn jobs() -> usize {
    if let Some(n) = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()) {
        return n;
    }
    thread::available_parallelism().map_or(1, |n| n.get())
}

/// A variable's value, which must be set and valid UTF-8.
fn required(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(env::VarError::NotUnicode(_)) => fail(&format!("{name} is not valid UTF-8")),
        Err(env::VarError::NotPresent) => fail(&format!(
            "{name} is not set; the build script is meant to be run by cargo"
        )),
    }
}

fn split(words: &str) -> Vec<String> {
    let mut strings = Vec::new();
    for word in words.split_ascii_whitespace() {
        strings.push(word.to_string());
    }
    strings
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane: {message}");
    process::exit(1);
}
