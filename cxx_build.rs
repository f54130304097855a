// The C++ build shared by the build scripts of the macro (build.rs) and of
// tolvane-expand (tools/tolvane-expand/build.rs): compiles one library's
// sources with the system C++ compiler into a static library and tells
// cargo to link it and the C++ runtime.
//
// Depends on nothing. A procedural macro runs on the host, so the
// host-prefixed variables win: CXX_<host>, HOST_CXX, CXX (and likewise for
// CXXFLAGS, AR and CXXSTDLIB), the way the ecosystem's build helpers read them.
//
// Every clean build of a user's crate compiles this file unoptimised before
// anything else, so it is written to compile fast: compilers are processes
// started and waited for, and the code keeps to plain loops over the few
// types the standard library has already compiled (String, PathBuf, Vec of
// them), instead of iterator chains, closures, sorts and threads.

use std::env;
use std::fs::{self, File};
use std::io::{self, Write};
use std::path::{Component, Path, PathBuf};
use std::process::{self, Child, Command, Stdio};

/// What one library is made of. Paths are relative to the repository root.
pub struct Library {
    pub name: &'static str,
    /// Every .cpp under these directories is compiled.
    pub sources: &'static [&'static str],
    /// The `-I` directories.
    pub headers: &'static [&'static str],
    /// Whether sources are compiled together, one unit per job: only for
    /// sources written so that they can share a translation unit.
    pub unity: bool,
}

/// The macro's core: the same set as CMakeLists.txt's `tolvane_core`.
#[allow(dead_code)] // each build script builds one of the two
pub const MACRO_CORE: Library = Library {
    name: "tolvane_core",
    sources: &["core/src"],
    headers: &["core/include"],
    unity: true,
};

/// tolvane-expand: the core, the host library (token model, lexer, the
/// derive through the C ABI), and the viewer with its `main`.
#[allow(dead_code)]
pub const VIEWER: Library = Library {
    name: "tolvane_expand",
    sources: &["core/src", "core/host/src", "core/tools"],
    headers: &["core/include", "core/host/include", "core/tools"],
    unity: false,
};

/// Our flags; the user's CXXFLAGS come after them and so can override them.
/// The warning set is the one CMakeLists.txt uses. -Og: every clean build of
/// a user's crate pays for compiling the core, each build of a crate using
/// the derive for running it. Against -O1, -Og compiles the core in about
/// half the time (the two units of a `-j 2` build in 0.42 and 0.46 s rather
/// than 0.78 and 0.75 s) and runs it some 1.2 to 1.9 times slower, a few
/// microseconds per item, against the hundreds the compiler spends on the
/// rest of the expansion; -O0 runs far slower. bench/README.md has the
/// figures.
const OUR_FLAGS: &[&str] = &[
    "-std=c++20",
    "-Og",
    "-fPIC",
    "-fvisibility=hidden",
    "-fvisibility-inlines-hidden",
    "-Wall",
    "-Wextra",
    "-Wpedantic",
    "-Wshadow",
    "-Wconversion",
];

/// Builds `library` from the repository at `root` (relative to the package's
/// directory) and prints the lines that link it.
#[allow(dead_code)] // each build script calls one of the two
pub fn build(root: &str, library: &Library) {
    build_defining(root, library, &[]);
}

/// As build(), with `-D` definitions (`NAME=VALUE`) for every source.
#[allow(dead_code)]
pub fn build_defining(root: &str, library: &Library, defines: &[String]) {
    let out_dir = PathBuf::from(required("OUT_DIR"));
    let host = required("HOST");
    let root = repository(root);

    let cxx = tool(&host, "CXX", "c++");
    let mut flags = Vec::new();
    for flag in OUR_FLAGS {
        flags.push(String::from(*flag));
    }
    if env_is("CI", "true") || env_is("TOLVANE_WERROR", "1") {
        flags.push(String::from("-Werror"));
    }
    for dir in library.headers {
        flags.push(format!("-I{}", root.join(dir).display()));
    }
    for define in defines {
        flags.push(format!("-D{define}"));
    }
    split(&host_var(&host, "CXXFLAGS").unwrap_or_default(), &mut flags);

    let sources = sources(&root, library);
    // Cargo sets NUM_JOBS for every build script.
    let jobs = required("NUM_JOBS").parse().unwrap_or(1).max(1);
    let units = if library.unity {
        unity_units(sources, &out_dir.join("unity"), jobs)
    } else {
        sources
    };
    let objects = compile_all(&cxx, &flags, &units, &out_dir.join("obj"), jobs);
    let archive_file = out_dir.join(format!("lib{}.a", library.name));
    archive(&tool(&host, "AR", "ar"), &archive_file, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", library.name);
    // The C++ runtime is the system's shared one, as for any C++ program
    // there. The macro is a shared library that rustc loads: a static copy
    // would need PIC archives and bring a second set of exception machinery
    // into the process. The core's symbols are hidden and rustc exports only
    // the macro's registration (1.63 exports all; README), so nothing of
    // ours meets rustc's own C++ (LLVM) by name.
    if let Some(runtime) = cxx_runtime(&host) {
        println!("cargo:rustc-link-lib=dylib={runtime}");
    }
}

/// The repository root as an absolute path without `..` (diagnostics and
/// `#include` lines show it).
fn repository(root: &str) -> PathBuf {
    let mut path = match env::current_dir() {
        Ok(dir) => dir,
        Err(e) => fail(&format!("no current directory: {e}")),
    };
    for part in Path::new(root).components() {
        match part {
            Component::ParentDir => {
                path.pop();
            }
            Component::Normal(name) => path.push(name),
            _ => {}
        }
    }
    path
}

/// The C++ runtime to link: CXXSTDLIB if set (empty: none), else the
/// platform's usual one. The build script runs for the host, and so do
/// the target variables that cargo gives it.
fn cxx_runtime(host: &str) -> Option<String> {
    if let Some(name) = host_var(host, "CXXSTDLIB") {
        return if name.is_empty() { None } else { Some(name) };
    }
    let os = required("CARGO_CFG_TARGET_OS");
    if required("CARGO_CFG_TARGET_VENDOR") == "apple" || os == "freebsd" || os == "openbsd" {
        Some(String::from("c++"))
    } else {
        Some(String::from("stdc++"))
    }
}

/// The library's .cpp files, with a rerun-if-changed for every file and
/// directory under its source and header directories (the directories too,
/// so that adding a file reruns the script).
fn sources(root: &Path, library: &Library) -> Vec<PathBuf> {
    let mut files = Vec::new();
    for dir in library.sources {
        walk(&root.join(dir), &mut files);
    }
    let mut sources = Vec::new();
    for file in files {
        let wanted = match file.extension() {
            Some(extension) => extension == "cpp",
            None => false,
        };
        if wanted {
            sources.push(file);
        }
    }
    // Walked for their rerun-if-changed lines only; a source directory that
    // also holds headers (the viewer's) has been walked already.
    let mut headers = Vec::new();
    for dir in library.headers {
        if !library.sources.contains(dir) {
            walk(&root.join(dir), &mut headers);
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
    let count = jobs.min(sources.len()).max(1);
    let mut weights = Vec::new();
    let mut texts = Vec::new();
    for _ in 0..count {
        weights.push(0);
        texts.push(String::new());
    }
    let mut units = Vec::new();
    // Largest first (ties by path, so that the units do not depend on the
    // order of the directory listing), each to the lightest unit.
    while !sources.is_empty() {
        let mut next = 0;
        for i in 1..sources.len() {
            if sizes[i] > sizes[next] || (sizes[i] == sizes[next] && sources[i] < sources[next]) {
                next = i;
            }
        }
        let size = sizes.swap_remove(next);
        let source = sources.swap_remove(next);
        let text = match source.to_str() {
            Some(text) if includable(text) => text,
            _ => {
                units.push(source);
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
        texts[lightest].push_str(&format!("#include \"{text}\"\n"));
    }
    if let Err(e) = fs::create_dir_all(dir) {
        fail(&format!("cannot create {}: {e}", dir.display()));
    }
    for i in 0..count {
        if texts[i].is_empty() {
            continue;
        }
        let file = dir.join(format!("unit{i}.cpp"));
        if let Err(e) = fs::write(&file, &texts[i]) {
            fail(&format!("cannot write {}: {e}", file.display()));
        }
        units.push(file);
    }
    units
}

fn includable(path: &str) -> bool {
    for byte in path.bytes() {
        if byte == b'"' || byte == b'\\' || byte == b'\n' {
            return false;
        }
    }
    true
}

/// A source's weight for balancing units: the bytes of its lines that are
/// neither blank nor comments, which follows compile time far better than
/// the file's size (some files are mostly explanation).
fn code_size(source: &Path) -> usize {
    let text = fs::read(source).unwrap_or_default();
    let mut size = 0;
    let mut start = 0;
    while start < text.len() {
        let mut end = start;
        while end < text.len() && text[end] != b'\n' {
            end += 1;
        }
        let mut first = start;
        while first < end && (text[first] == b' ' || text[first] == b'\t') {
            first += 1;
        }
        let mut last = end;
        while last > first && matches!(text[last - 1], b' ' | b'\t' | b'\r') {
            last -= 1;
        }
        let comment = last - first >= 2 && text[first] == b'/' && text[first + 1] == b'/';
        if !comment {
            size += last - first;
        }
        start = end + 1;
    }
    size
}

/// Compiles every source, up to `jobs` processes at a time, each one's
/// output going to a log file beside its object so that parallel compiles
/// do not interleave. The first failure ends the build once the running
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
    let mut logs = Vec::new();
    for i in 0..sources.len() {
        let name = match sources[i].file_stem() {
            Some(stem) => stem.to_string_lossy(),
            None => Default::default(),
        };
        objects.push(obj_dir.join(format!("{i}-{name}.o")));
        logs.push(obj_dir.join(format!("{i}-{name}.log")));
    }
    let mut running: Vec<Child> = Vec::new();
    let mut first_running = 0;
    let mut failure = None;
    for i in 0..sources.len() {
        if running.len() == jobs {
            let child = running.remove(0);
            finish(child, &sources[first_running], &logs[first_running], cxx, &mut failure);
            first_running += 1;
        }
        if failure.is_some() {
            break;
        }
        running.push(start(cxx, flags, &sources[i], &objects[i], &logs[i]));
    }
    for child in running {
        finish(child, &sources[first_running], &logs[first_running], cxx, &mut failure);
        first_running += 1;
    }
    if let Some(message) = failure {
        fail(&message);
    }
    objects
}

fn start(cxx: &[String], flags: &[String], source: &Path, object: &Path, log: &Path) -> Child {
    let (out, err) = match File::create(log) {
        Ok(file) => match file.try_clone() {
            Ok(copy) => (copy, file),
            Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
        },
        Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
    };
    let mut command = Command::new(&cxx[0]);
    command.args(&cxx[1..]).args(flags);
    command.arg("-c").arg(source).arg("-o").arg(object);
    command.stdout(Stdio::from(out)).stderr(Stdio::from(err));
    match command.spawn() {
        Ok(child) => child,
        Err(e) => fail(&format!(
            "could not run the C++ compiler `{}`: {e}; set CXX",
            cxx[0]
        )),
    }
}

/// Waits for a compile and shows its output (warnings too: they go to the
/// build log that `cargo -vv` shows); keeps the first failure.
fn finish(mut child: Child, source: &Path, log: &Path, cxx: &[String], failure: &mut Option<String>) {
    let status = child.wait();
    let _ = io::stderr().write_all(&fs::read(log).unwrap_or_default());
    let status = match status {
        Ok(status) if status.success() => return,
        Ok(status) => status.to_string(),
        Err(e) => e.to_string(),
    };
    if failure.is_none() {
        *failure = Some(format!(
            "compiling {} with `{}` failed ({status}); the compiler's output is above",
            source.display(),
            cxx.join(" "),
        ));
    }
}

fn archive(ar: &[String], library: &Path, objects: &[PathBuf]) {
    // `ar crs` adds to an existing archive; start afresh so a removed source
    // leaves nothing behind.
    let _ = fs::remove_file(library);
    let mut command = Command::new(&ar[0]);
    command.args(&ar[1..]).arg("crs").arg(library).args(objects);
    let output = match command.output() {
        Ok(output) => output,
        Err(e) => fail(&format!("could not run the archiver `{}`: {e}; set AR", ar[0])),
    };
    if !output.status.success() {
        let _ = io::stderr().write_all(&output.stdout);
        let _ = io::stderr().write_all(&output.stderr);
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
    let mut words = Vec::new();
    split(&host_var(host, name).unwrap_or_default(), &mut words);
    if words.is_empty() {
        words.push(String::from(default));
    }
    words
}

/// The first of NAME_<host>, NAME_<host with _>, HOST_NAME, NAME that is set.
fn host_var(host: &str, name: &str) -> Option<String> {
    let names = [
        format!("{name}_{host}"),
        format!("{name}_{}", host.replace('-', "_")),
        format!("HOST_{name}"),
        String::from(name),
    ];
    for name in &names {
        println!("cargo:rerun-if-env-changed={name}");
        if env::var_os(name).is_some() {
            return Some(required(name));
        }
    }
    None
}

fn env_is(name: &str, value: &str) -> bool {
    println!("cargo:rerun-if-env-changed={name}");
    match env::var_os(name) {
        Some(set) => set == value,
        None => false,
    }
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

/// Appends the words of `text` to `words`.
fn split(text: &str, words: &mut Vec<String>) {
    for word in text.split_ascii_whitespace() {
        words.push(String::from(word));
    }
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane: {message}");
    process::exit(1);
}
