// Build script: compiles the C++ core (core/src, minus the viewer's lexer in
// core/src/lex/, the same rule as CMakeLists.txt) with the system C++
// compiler into a static library and links it into the macro.
//
// Depends on nothing. A procedural macro runs on the host, so the
// host-prefixed variables win: CXX_<host>, HOST_CXX, CXX (and likewise for
// CXXFLAGS, AR and CXXSTDLIB), the way the ecosystem's build helpers read them.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Output};
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const CORE_SOURCES: &str = "core/src";
const CORE_HEADERS: &str = "core/include";
const VIEWER_ONLY: &str = "core/src/lex";
const LIBRARY: &str = "tolvane_core";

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

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let out_dir = PathBuf::from(required("OUT_DIR"));
    let host = required("HOST");
    let target = required("TARGET");

    let cxx = tool(&host, "CXX", "c++");
    let mut flags: Vec<String> = OUR_FLAGS.iter().map(|f| f.to_string()).collect();
    if env_is("CI", "true") || env_is("TOLVANE_WERROR", "1") {
        flags.push("-Werror".into());
    }
    flags.push(format!("-I{CORE_HEADERS}"));
    flags.extend(split(&host_var(&host, "CXXFLAGS").unwrap_or_default()));

    let sources = core_sources();
    let jobs = jobs();
    let units = unity_units(&sources, &out_dir.join("unity"), jobs);
    let objects = compile_all(&cxx, &flags, &units, &out_dir.join("obj"), jobs);
    archive(
        &tool(&host, "AR", "ar"),
        &out_dir.join(format!("lib{LIBRARY}.a")),
        &objects,
    );

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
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

/// The C++ runtime to link: CXXSTDLIB if set (empty: none), else the
/// platform's usual one.
fn cxx_runtime(host: &str, target: &str) -> Option<String> {
    if let Some(name) = host_var(host, "CXXSTDLIB") {
        return (!name.is_empty()).then_some(name);
    }
    let llvm_runtime = ["apple", "freebsd", "openbsd"]
        .iter()
        .any(|os| target.contains(os));
    Some(if llvm_runtime { "c++" } else { "stdc++" }.to_string())
}

/// Every .cpp under core/src outside the lexer's directory, sorted, with a
/// rerun-if-changed for every file under core/src and core/include.
fn core_sources() -> Vec<PathBuf> {
    // The directories too, so that adding a file reruns the script.
    for dir in [CORE_SOURCES, CORE_HEADERS] {
        println!("cargo:rerun-if-changed={dir}");
    }
    let mut files = Vec::new();
    walk(Path::new(CORE_SOURCES), &mut files);
    walk(Path::new(CORE_HEADERS), &mut files);
    files.sort();
    for file in &files {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    files
        .into_iter()
        .filter(|f| f.extension().is_some_and(|e| e == "cpp"))
        .filter(|f| !f.starts_with(VIEWER_ONLY))
        .collect()
}

fn walk(dir: &Path, files: &mut Vec<PathBuf>) {
    let entries =
        fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
    for entry in entries {
        let path = entry
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())))
            .path();
        if path.is_dir() {
            walk(&path, files);
        } else {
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
fn unity_units(sources: &[PathBuf], dir: &Path, jobs: usize) -> Vec<PathBuf> {
    let root = env::current_dir().unwrap_or_else(|e| fail(&format!("no current directory: {e}")));
    let mut sized: Vec<(u64, PathBuf)> = sources
        .iter()
        .map(|s| (code_size(s), root.join(s)))
        .collect();
    // Largest first, each to the lightest unit: a balanced split.
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));
    let count = jobs.clamp(1, sources.len().max(1));
    let mut units: Vec<(u64, String)> = vec![(0, String::new()); count];
    let mut alone = Vec::new();
    for (size, path) in sized {
        let Some(text) = path.to_str().filter(|t| !t.contains(['"', '\\', '\n'])) else {
            alone.push(path);
            continue;
        };
        if let Some(lightest) = units.iter_mut().min_by_key(|u| u.0) {
            lightest.0 += size;
            lightest.1 += &format!("#include \"{text}\"\n");
        }
    }
    fs::create_dir_all(dir).unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    let mut files: Vec<PathBuf> = units
        .iter()
        .enumerate()
        .filter(|(_, u)| !u.1.is_empty())
        .map(|(i, u)| {
            let file = dir.join(format!("unit{i}.cpp"));
            fs::write(&file, &u.1).unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", file.display())));
            file
        })
        .collect();
    files.extend(alone);
    files
}

/// A source's weight for balancing units: the bytes of its lines that are
/// neither blank nor comments, which follows compile time far better than
/// the file's size (some files are mostly explanation).
fn code_size(source: &Path) -> u64 {
    let text = fs::read_to_string(source).unwrap_or_default();
    text.lines()
        .map(str::trim)
        .filter(|line| !line.is_empty() && !line.starts_with("//"))
        .map(|line| line.len() as u64)
        .sum()
}

/// Compiles every source on up to `jobs` threads; the first failure ends
/// the build with the compiler's output.
fn compile_all(
    cxx: &[String],
    flags: &[String],
    sources: &[PathBuf],
    obj_dir: &Path,
    jobs: usize,
) -> Vec<PathBuf> {
    let objects: Vec<PathBuf> = sources
        .iter()
        .enumerate()
        .map(|(i, s)| {
            let name = s.file_stem().map(|n| n.to_string_lossy()).unwrap_or_default();
            obj_dir.join(format!("{i}-{name}.o"))
        })
        .collect();
    let next = AtomicUsize::new(0);
    let failed = AtomicBool::new(false);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs.clamp(1, sources.len().max(1)) {
            scope.spawn(|| {
                while !failed.load(Ordering::Relaxed) {
                    let i = next.fetch_add(1, Ordering::Relaxed);
                    let Some(source) = sources.get(i) else { break };
                    if let Err(message) = compile(cxx, flags, source, &objects[i]) {
                        failed.store(true, Ordering::Relaxed);
                        failures
                            .lock()
                            .unwrap_or_else(|e| e.into_inner())
                            .push(message);
                    }
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap_or_else(|e| e.into_inner());
    if let Some(first) = failures.into_iter().next() {
        fail(&first);
    }
    objects
}

fn compile(cxx: &[String], flags: &[String], source: &Path, object: &Path) -> Result<(), String> {
    if let Some(dir) = object.parent() {
        fs::create_dir_all(dir).map_err(|e| format!("cannot create {}: {e}", dir.display()))?;
    }
    let mut command = Command::new(&cxx[0]);
    command
        .args(&cxx[1..])
        .args(flags)
        .arg("-c")
        .arg(source)
        .arg("-o")
        .arg(object);
    let output = run(command, "C++ compiler", &cxx[0], "CXX")?;
    // Warnings too: they go to the build log that `cargo -vv` shows.
    print_output(&output);
    if output.status.success() {
        return Ok(());
    }
    Err(format!(
        "compiling {} with `{}` failed ({}); the compiler's output is above",
        source.display(),
        cxx.join(" "),
        output.status
    ))
}

fn archive(ar: &[String], library: &Path, objects: &[PathBuf]) {
    // `ar crs` adds to an existing archive; start afresh so a removed source
    // leaves nothing behind.
    let _ = fs::remove_file(library);
    let mut command = Command::new(&ar[0]);
    command.args(&ar[1..]).arg("crs").arg(library).args(objects);
    let output = run(command, "archiver", &ar[0], "AR").unwrap_or_else(|e| fail(&e));
    if !output.status.success() {
        print_output(&output);
        fail(&format!(
            "`{} crs` failed ({}); its output is above",
            ar.join(" "),
            output.status
        ));
    }
}

/// Runs a tool; `what` names it for the one line shown when it cannot start.
fn run(mut command: Command, what: &str, program: &str, variable: &str) -> Result<Output, String> {
    command
        .output()
        .map_err(|e| format!("could not run the {what} `{program}`: {e}; set {variable}"))
}

fn print_output(output: &Output) {
    // One call, so that the output of parallel compiles does not interleave.
    eprint!(
        "{}{}",
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    );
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
        format!("{name}_{}", host.replace('-', "_")),
        format!("HOST_{name}"),
        name.to_string(),
    ];
    names.iter().find_map(|n| {
        println!("cargo:rerun-if-env-changed={n}");
        env::var_os(n).map(|v| text(n, v))
    })
}

fn env_is(name: &str, value: &str) -> bool {
    println!("cargo:rerun-if-env-changed={name}");
    env::var_os(name).is_some_and(|v| v == value)
}

fn jobs() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().map(|n| n.get()).ok())
        .unwrap_or(1)
}

fn required(name: &str) -> String {
    match env::var_os(name) {
        Some(v) => text(name, v),
        None => fail(&format!(
            "{name} is not set; build.rs is meant to be run by cargo"
        )),
    }
}

fn text(name: &str, value: OsString) -> String {
    value
        .into_string()
        .unwrap_or_else(|_| fail(&format!("{name} is not valid UTF-8")))
}

fn split(words: &str) -> Vec<String> {
    words.split_whitespace().map(str::to_string).collect()
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane: {message}");
    process::exit(1);
}
