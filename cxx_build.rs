// The C++ build shared by the build scripts of the macro (build.rs) and of
// tolvane-expand (tools/tolvane-expand/build.rs): compiles one library's
// sources with the system C++ compiler into a static library and tells
// cargo to link it (and, for the viewer, the C++ runtime).
//
// Depends on nothing. A procedural macro runs on the host, so the
// host-prefixed variables win: CXX_<host>, HOST_CXX, CXX (and likewise for
// CXXFLAGS, AR and CXXSTDLIB), the way the ecosystem's build helpers read them.
// Speaks two command-line dialects: GCC's (g++, clang++) and cl.exe's
// (cl.exe, clang-cl), told apart by the compiler's name.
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
    /// C++17 without exceptions, RTTI or a C++ runtime to link (the macro's
    /// core), rather than C++20 with the standard library.
    pub freestanding: bool,
}

/// The macro's core: the same set as CMakeLists.txt's `tolvane_core`.
#[allow(dead_code)] // each build script builds one of the two
pub const MACRO_CORE: Library = Library {
    name: "tolvane_core",
    sources: &["core/src"],
    headers: &["core/include"],
    unity: true,
    freestanding: true,
};

/// tolvane-expand: the core, the host library (token model, lexer, the
/// derive through the C ABI), and the viewer with its `main`.
#[allow(dead_code)]
pub const VIEWER: Library = Library {
    name: "tolvane_expand",
    sources: &["core/src", "core/host/src", "core/tools"],
    headers: &["core/include", "core/host/include", "core/tools"],
    unity: false,
    freestanding: false,
};

/// Our flags for GCC and clang; the user's CXXFLAGS come after them and so
/// can override them. The warning set is the one CMakeLists.txt uses. -Og:
/// every clean build of a user's crate pays for compiling the core, each
/// build of a crate using the derive for running it. Against -O1, -Og
/// compiles the core in about half the time (the two units of a `-j 2`
/// build in 0.42 and 0.46 s rather than 0.78 and 0.75 s) and runs it some
/// 1.2 to 1.9 times slower, a few microseconds per item, against the
/// hundreds the compiler spends on the rest of the expansion; -O0 runs far
/// slower. bench/README.md has the figures.
const GNU_FLAGS: &[&str] = &[
    "-Og",
    "-fvisibility=hidden",
    "-fvisibility-inlines-hidden",
    "-Wall",
    "-Wextra",
    "-Wpedantic",
    "-Wshadow",
    "-Wconversion",
];
const GNU_FREESTANDING: &[&str] = &["-std=c++17", "-fno-exceptions", "-fno-rtti"];
const GNU_HOSTED: &[&str] = &["-std=c++20"];

/// The same for cl.exe and clang-cl. /utf-8: the sources are UTF-8, which
/// cl otherwise reads in the system's code page.
const CL_FLAGS: &[&str] = &["/nologo", "/O1", "/W4", "/utf-8"];
/// /Zl: the objects name no C runtime library, so the core links against
/// whichever one Rust links.
const CL_FREESTANDING: &[&str] = &["/std:c++17", "/EHs-c-", "/GR-", "/Zl"];
const CL_HOSTED: &[&str] = &["/std:c++20", "/EHsc"];

/// Builds `library` from the repository at `root` (relative to the package's
/// directory), with `-D` definitions (`NAME=VALUE`) for every source, and
/// prints the lines that link it.
///
/// The build script of a procedural macro is built and run for the host,
/// and the CARGO_CFG_TARGET_* variables that cargo gives it describe the
/// host as well, also under `--target`.
pub fn build(root: &str, library: &Library, defines: &[String]) {
    let out_dir = PathBuf::from(required("OUT_DIR"));
    let host = required("HOST");
    let root = repository(root);
    let msvc = required("CARGO_CFG_TARGET_ENV") == "msvc";

    let cxx = compiler(&host, msvc);
    let cl = speaks_cl(&cxx);
    let mut flags = Vec::new();
    push_all(&mut flags, if cl { CL_FLAGS } else { GNU_FLAGS });
    match (cl, library.freestanding) {
        (true, true) => push_all(&mut flags, CL_FREESTANDING),
        (true, false) => push_all(&mut flags, CL_HOSTED),
        (false, true) => push_all(&mut flags, GNU_FREESTANDING),
        (false, false) => push_all(&mut flags, GNU_HOSTED),
    }
    if cl {
        // The C runtime the Rust side links; headers that the hosted
        // library includes pick theirs by it.
        let mut features = Vec::new();
        let list = env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
        split(&list.replace(',', " "), &mut features);
        let crt_static = features.contains(&String::from("crt-static"));
        flags.push(String::from(if crt_static { "/MT" } else { "/MD" }));
    } else if !msvc {
        // A shared library (the macro) needs it; clang refuses it for an
        // MSVC target, where code is position-independent anyway.
        flags.push(String::from("-fPIC"));
    }
    // Only our own CI asks for it: a user's compiler, flags or C library
    // may warn where ours do not, and a warning must not fail their build.
    if env_is("TOLVANE_WERROR", "1") {
        flags.push(String::from(if cl { "/WX" } else { "-Werror" }));
    }
    for dir in library.headers {
        flags.push(format!("{}{}", if cl { "/I" } else { "-I" }, root.join(dir).display()));
    }
    if !cl && required("CARGO_CFG_TARGET_OS") == "macos" {
        if let Some(version) = env_var("MACOSX_DEPLOYMENT_TARGET") {
            flags.push(format!("-mmacosx-version-min={version}"));
        }
    }
    for define in defines {
        flags.push(format!("{}{define}", if cl { "/D" } else { "-D" }));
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
    let objects = compile_all(&cxx, cl, &flags, &units, &out_dir.join("obj"), jobs);
    if !objects.is_empty() {
        check_architecture(&cxx, &objects[0]);
    }
    // Older rustc looks for NAME.lib on MSVC, whatever the archiver.
    let archive_file = if msvc {
        out_dir.join(format!("{}.lib", library.name))
    } else {
        out_dir.join(format!("lib{}.a", library.name))
    };
    archive(&archiver(&host, &cxx, msvc), &archive_file, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", library.name);
    // The core needs nothing but malloc, free and the mem* functions, which
    // Rust's own link brings. The hosted library's C++ runtime is the
    // system's shared one, as for any C++ program there; cl's objects name
    // theirs themselves. The macro is a shared library that rustc loads, so
    // its symbols stay hidden (rustc exports only the macro's registration;
    // 1.63 exports all, README) and nothing of ours meets rustc's own C++
    // (LLVM) by name.
    if !library.freestanding && !msvc {
        if let Some(runtime) = cxx_runtime(&host) {
            println!("cargo:rustc-link-lib=dylib={runtime}");
        }
    }
}

fn push_all(flags: &mut Vec<String>, more: &[&str]) {
    for flag in more {
        flags.push(String::from(*flag));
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

/// The library's .cpp files, and a rerun-if-changed for each of its source
/// and header directories: cargo looks through a directory itself, so
/// adding, changing or removing a file anywhere under one reruns the script.
fn sources(root: &Path, library: &Library) -> Vec<PathBuf> {
    for dir in library.sources {
        println!("cargo:rerun-if-changed={}", root.join(dir).display());
    }
    for dir in library.headers {
        if !library.sources.contains(dir) {
            println!("cargo:rerun-if-changed={}", root.join(dir).display());
        }
    }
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
    sources
}

fn walk(dir: &Path, files: &mut Vec<PathBuf>) {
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
            files.push(path);
        }
    }
}

/// The translation units to compile: the sources grouped into one unity file
/// per job, each `#include`-ing its share, balanced by code size; but no more
/// units than it takes for the largest source to fill one alone. More could
/// not shorten the longest compile, and each unit costs CPU time (on 15
/// cores, three units of today's core built as fast as eight, with 0.3 s
/// less CPU; bench/README.md has the figures). The headers and the inline
/// code every source shares are then compiled once per unit instead of once
/// per file, which makes a cold build with few cores fast. Sources keep
/// their own names in diagnostics. The price: names internal to one source (anonymous
/// namespaces) share a unit with other sources' and must not clash with
/// them, which `cargo test` checks and CMake, compiling files apart, does
/// not. A path that an `#include` cannot spell is compiled alone.
fn unity_units(mut sources: Vec<PathBuf>, dir: &Path, jobs: usize) -> Vec<PathBuf> {
    let mut sizes = Vec::new();
    let mut total = 0;
    let mut largest = 1;
    for source in &sources {
        let size = code_size(source);
        total += size;
        largest = largest.max(size);
        sizes.push(size);
    }
    // At most one unit per source: their total is at most their count
    // times the largest.
    let count = jobs.min((total + largest - 1) / largest).max(1);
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
        // Windows compilers take `/` in an #include as well as `\`.
        let text = match source.to_str() {
            Some(text) if cfg!(windows) => text.replace('\\', "/"),
            Some(text) => String::from(text),
            None => String::new(),
        };
        if text.is_empty() || !includable(&text) {
            units.push(source);
            continue;
        }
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
    cl: bool,
    flags: &[String],
    sources: &[PathBuf],
    obj_dir: &Path,
    jobs: usize,
) -> Vec<PathBuf> {
    if let Err(e) = fs::create_dir_all(obj_dir) {
        fail(&format!("cannot create {}: {e}", obj_dir.display()));
    }
    let extension = if cl { "obj" } else { "o" };
    let mut objects = Vec::new();
    let mut logs = Vec::new();
    for i in 0..sources.len() {
        let name = match sources[i].file_stem() {
            Some(stem) => stem.to_string_lossy(),
            None => Default::default(),
        };
        objects.push(obj_dir.join(format!("{i}-{name}.{extension}")));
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
        running.push(start(cxx, cl, flags, &sources[i], &objects[i], &logs[i]));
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

fn start(
    cxx: &[String],
    cl: bool,
    flags: &[String],
    source: &Path,
    object: &Path,
    log: &Path,
) -> Child {
    let (out, err) = match File::create(log) {
        Ok(file) => match file.try_clone() {
            Ok(copy) => (copy, file),
            Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
        },
        Err(e) => fail(&format!("cannot write {}: {e}", log.display())),
    };
    let mut command = Command::new(&cxx[0]);
    command.args(&cxx[1..]).args(flags);
    if cl {
        // /Tp names the source as C++ whatever its path looks like (clang-cl
        // would read a path such as /Users/... as an option).
        command.arg("/c");
        command.arg(format!("/Tp{}", source.display()));
        command.arg(format!("/Fo{}", object.display()));
    } else {
        command.arg("-c").arg(source).arg("-o").arg(object);
    }
    command.stdout(Stdio::from(out)).stderr(Stdio::from(err));
    match command.spawn() {
        Ok(child) => child,
        Err(e) if e.kind() == io::ErrorKind::NotFound => fail(&format!(
            "building tolvane needs a C++17 compiler, and `{}`{} was not found{}. Install one \
             (Debian/Ubuntu: `apt-get install g++`; Fedora: `dnf install gcc-c++`; macOS: \
             `xcode-select --install`; Windows: Visual Studio Build Tools with the C++ \
             workload), or set CXX to the compiler's command",
            cxx[0],
            if cxx.len() > 1 { format!(" (of `{}`)", command_line(cxx)) } else { String::new() },
            if program_name(&cxx[0]) == "cl" {
                " (under VCToolsInstallDir, on PATH, or in a Visual Studio that vswhere.exe knows)"
            } else {
                ""
            },
        )),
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
            command_line(cxx),
        ));
    }
}

/// Fails the build when the compiler made objects for another architecture
/// than the one the library is built for: the link would fail later with a
/// message that names neither the compiler nor the way to choose it.
fn check_architecture(cxx: &[String], object: &Path) {
    let wanted = required("CARGO_CFG_TARGET_ARCH");
    let mut made = String::new();
    let mut matches = false;
    for arch in &object_architectures(&fs::read(object).unwrap_or_default()) {
        if !arch.is_empty() {
            matches = matches || *arch == wanted;
            if !made.is_empty() {
                made.push_str(" and ");
            }
            made.push_str(arch);
        }
    }
    // Only architectures the header can name are compared: an unknown one
    // (or an object format not read here, such as LLVM bitcode) passes.
    if made.is_empty() || matches || !known_architecture(&wanted) {
        return;
    }
    fail(&format!(
        "the C++ compiler `{}` produced objects for {}, but this build is for {wanted}. \
         A procedural macro runs on the build machine, so its C++ compiler is the build \
         machine's: HOST_CXX (and HOST_CXXFLAGS) choose it when CXX is meant for a cross \
         target",
        command_line(cxx),
        made,
    ));
}

/// The architectures, in cargo's names, that an object file's header says
/// it holds code for (several for a Mach-O universal file; an empty name
/// for one not known here, none for an unknown format).
fn object_architectures(header: &[u8]) -> Vec<&'static str> {
    let mut found = Vec::new();
    if header.len() < 20 {
        return found;
    }
    let magic = number(header, 0, 4, true);
    if magic == 0x7f45_4c46 {
        // ELF: the machine after the identification, in the file's byte order.
        let wide = header[4] == 2;
        let arch = match number(header, 18, 2, header[5] == 2) {
            3 => "x86",
            62 => "x86_64",
            40 => "arm",
            183 => "aarch64",
            8 if wide => "mips64",
            8 => "mips",
            20 => "powerpc",
            21 => "powerpc64",
            22 => "s390x",
            43 => "sparc64",
            243 if wide => "riscv64",
            243 => "riscv32",
            258 => "loongarch64",
            _ => "",
        };
        found.push(arch);
    } else if magic == 0xcafe_babe || magic == 0xcafe_babf {
        // Mach-O universal: a count, then a record per architecture that
        // starts with its cputype.
        let size = if magic == 0xcafe_babe { 20 } else { 32 };
        let mut at = 8;
        for _ in 0..number(header, 4, 4, true) as usize {
            if at + 4 > header.len() {
                break;
            }
            found.push(mach_o_architecture(number(header, at, 4, true)));
            at += size;
        }
    } else if magic == 0xcefa_edfe || magic == 0xcffa_edfe {
        found.push(mach_o_architecture(number(header, 4, 4, false)));
    } else if magic == 0xfeed_face || magic == 0xfeed_facf {
        found.push(mach_o_architecture(number(header, 4, 4, true)));
    } else {
        // COFF has no magic: the machine comes first, or after the 0, 0xffff
        // and version of a /bigobj header.
        let at = if magic == 0x0000_ffff { 6 } else { 0 };
        let arch = match number(header, at, 2, false) {
            0x14c => "x86",
            0x8664 => "x86_64",
            0x1c4 => "arm",
            0xaa64 => "aarch64",
            _ => "",
        };
        found.push(arch);
    }
    found
}

/// The `size`-byte unsigned number at `at`, big- or little-endian.
fn number(bytes: &[u8], at: usize, size: usize, big_endian: bool) -> u32 {
    let mut value = 0;
    for i in 0..size {
        let byte = if big_endian { bytes[at + i] } else { bytes[at + size - 1 - i] };
        value = value << 8 | u32::from(byte);
    }
    value
}

fn mach_o_architecture(cputype: u32) -> &'static str {
    match cputype {
        7 => "x86",
        0x0100_0007 => "x86_64",
        12 => "arm",
        0x0100_000c | 0x0200_000c => "aarch64",
        18 => "powerpc",
        0x0100_0012 => "powerpc64",
        _ => "",
    }
}

/// Whether `arch` is one that object_architectures can name.
fn known_architecture(arch: &str) -> bool {
    matches!(
        arch,
        "x86" | "x86_64" | "arm" | "aarch64" | "mips" | "mips64" | "powerpc" | "powerpc64" | "s390x"
            | "sparc64" | "riscv32" | "riscv64" | "loongarch64"
    )
}

fn archive(ar: &[String], library: &Path, objects: &[PathBuf]) {
    // `ar crs` adds to an existing archive; start afresh so a removed source
    // leaves nothing behind.
    let _ = fs::remove_file(library);
    let mut command = Command::new(&ar[0]);
    command.args(&ar[1..]);
    if is_lib_exe(ar) {
        command.arg("/NOLOGO").arg(format!("/OUT:{}", library.display()));
    } else {
        command.arg("crs").arg(library);
    }
    command.args(objects);
    let output = match command.output() {
        Ok(output) => output,
        Err(e) => fail(&format!("could not run the archiver `{}`: {e}; set AR", ar[0])),
    };
    if !output.status.success() {
        let _ = io::stderr().write_all(&output.stdout);
        let _ = io::stderr().write_all(&output.stderr);
        fail(&format!(
            "archiving with `{}` failed ({}); its output is above",
            command_line(ar),
            output.status
        ));
    }
}

/// The C++ compiler and its leading arguments (`CXX="ccache g++"`), from
/// the variables read host-first. Else `c++`, or for MSVC cl.exe where a
/// developer prompt or the Visual Studio installer puts it.
fn compiler(host: &str, msvc: bool) -> Vec<String> {
    let mut words = Vec::new();
    split(&host_var(host, "CXX").unwrap_or_default(), &mut words);
    if words.is_empty() {
        let found = if msvc { find_cl(host) } else { PathBuf::from("c++") };
        words.push(found.to_string_lossy().into_owned());
    }
    words
}

/// cl.exe for this build's architecture: under VCToolsInstallDir (set by a
/// developer prompt), on PATH, or in the newest Visual Studio with the C++
/// tools, as the installer's vswhere.exe names it. If none is found,
/// `cl.exe`, whose failure to start then says what to install.
fn find_cl(host: &str) -> PathBuf {
    // bin\Host<build machine>\<target>, as in bin\HostX64\x64.
    let mut dash = 0;
    while dash < host.len() && host.as_bytes()[dash] != b'-' {
        dash += 1;
    }
    let tools = format!("Host{}", msvc_architecture(&host[..dash]).to_uppercase());
    let arch = msvc_architecture(&required("CARGO_CFG_TARGET_ARCH"));
    if let Some(dir) = env_var("VCToolsInstallDir") {
        let cl = path_of(&dir, &["bin", &tools, arch, "cl.exe"]);
        if cl.is_file() {
            return cl;
        }
    }
    if let Some(cl) = on_path("cl.exe") {
        return cl;
    }
    let program_files = env::var("ProgramFiles(x86)").unwrap_or_default();
    if program_files.is_empty() {
        return PathBuf::from("cl.exe");
    }
    let vswhere = path_of(&program_files, &["Microsoft Visual Studio", "Installer", "vswhere.exe"]);
    let component = if arch == "arm64" {
        "Microsoft.VisualStudio.Component.VC.Tools.ARM64"
    } else {
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    };
    let mut command = Command::new(vswhere);
    command.arg("-latest").arg("-products").arg("*").arg("-requires").arg(component);
    command.arg("-property").arg("installationPath");
    let installation = match command.output() {
        Ok(output) if output.status.success() => output.stdout,
        _ => Vec::new(),
    };
    let installation = String::from_utf8_lossy(&installation);
    let installation = trimmed(&installation);
    if installation.is_empty() {
        return PathBuf::from("cl.exe");
    }
    let default = ["VC", "Auxiliary", "Build", "Microsoft.VCToolsVersion.default.txt"];
    let version = fs::read_to_string(path_of(installation, &default)).unwrap_or_default();
    let version = trimmed(&version);
    let cl = path_of(installation, &["VC", "Tools", "MSVC", version, "bin", &tools, arch, "cl.exe"]);
    if version.is_empty() || !cl.is_file() {
        return PathBuf::from("cl.exe");
    }
    cl
}

/// `start` joined with each of `parts`.
fn path_of(start: &str, parts: &[&str]) -> PathBuf {
    let mut path = PathBuf::from(start);
    for part in parts {
        path.push(part);
    }
    path
}

/// Visual Studio's name for an architecture, from cargo's or a triple's.
fn msvc_architecture(arch: &str) -> &'static str {
    match arch {
        "x86" | "i386" | "i586" | "i686" => "x86",
        "aarch64" => "arm64",
        _ if arch.starts_with("arm") || arch.starts_with("thumb") => "arm",
        _ => "x64",
    }
}

/// Whether the compiler is cl.exe or clang-cl and so takes cl's options.
/// Told by its file name: asking it would cost every build a process.
fn speaks_cl(cxx: &[String]) -> bool {
    let name = program_name(compiler_word(cxx));
    name == "cl" || name.starts_with("clang-cl") || name.ends_with("-clang-cl")
}

/// The compiler's own word, after any ccache-style wrapper.
fn compiler_word(cxx: &[String]) -> &str {
    for word in cxx {
        let wrapper = matches!(
            program_name(word).as_str(),
            "ccache" | "sccache" | "buildcache" | "distcc" | "icecc"
        );
        if !wrapper {
            return word;
        }
    }
    &cxx[0]
}

/// Whether the archiver is lib.exe or llvm-lib, which take lib's options.
fn is_lib_exe(ar: &[String]) -> bool {
    let name = program_name(&ar[0]);
    name == "lib" || name.starts_with("llvm-lib")
}

/// A command's file name, lower case, without `.exe`.
fn program_name(command: &str) -> String {
    let name = command[file_name_start(command)..].to_ascii_lowercase();
    if name.ends_with(".exe") {
        String::from(&name[..name.len() - 4])
    } else {
        name
    }
}

/// Where the file name in `path` starts: after its last slash of either
/// kind, whatever the build machine's separator.
fn file_name_start(path: &str) -> usize {
    let mut start = path.len();
    while start > 0 && !matches!(path.as_bytes()[start - 1], b'/' | b'\\') {
        start -= 1;
    }
    start
}

/// `text` without the ASCII white space around it.
fn trimmed(text: &str) -> &str {
    let bytes = text.as_bytes();
    let mut start = 0;
    let mut end = bytes.len();
    while start < end && bytes[start].is_ascii_whitespace() {
        start += 1;
    }
    while end > start && bytes[end - 1].is_ascii_whitespace() {
        end -= 1;
    }
    &text[start..end]
}

/// The archiver and its leading arguments: AR read host-first, else for
/// MSVC lib.exe beside the compiler (llvm-lib beside clang-cl or clang++),
/// else `ar`.
fn archiver(host: &str, cxx: &[String], msvc: bool) -> Vec<String> {
    let mut words = Vec::new();
    split(&host_var(host, "AR").unwrap_or_default(), &mut words);
    if !words.is_empty() {
        return words;
    }
    if !msvc {
        words.push(String::from("ar"));
        return words;
    }
    let compiler = compiler_word(cxx);
    let path = if file_name_start(compiler) > 0 {
        Some(PathBuf::from(compiler))
    } else {
        on_path(compiler)
    };
    let dir = match &path {
        Some(path) => path.parent(),
        None => None,
    };
    if let Some(dir) = dir {
        for name in &["lib.exe", "llvm-lib.exe", "llvm-lib"] {
            if dir.join(name).is_file() {
                words.push(format!("{}", dir.join(name).display()));
                return words;
            }
        }
    }
    words.push(String::from("lib.exe"));
    words
}

/// The file `name` in the first PATH directory that has it (on Windows,
/// `name.exe` too).
fn on_path(name: &str) -> Option<PathBuf> {
    let path = env::var_os("PATH")?;
    for dir in env::split_paths(&path) {
        let file = dir.join(name);
        if file.is_file() {
            return Some(file);
        }
        let exe = dir.join(format!("{name}.exe"));
        if cfg!(windows) && !name.ends_with(".exe") && exe.is_file() {
            return Some(exe);
        }
    }
    None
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
        if let Some(value) = env_var(name) {
            return Some(value);
        }
    }
    None
}

/// A variable that changes the build, if set (and valid UTF-8).
fn env_var(name: &str) -> Option<String> {
    println!("cargo:rerun-if-env-changed={name}");
    if env::var_os(name).is_some() {
        Some(required(name))
    } else {
        None
    }
}

fn env_is(name: &str, value: &str) -> bool {
    match env_var(name) {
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

/// `words` as one line, as a shell would take them (a plain loop: `join`
/// would cost every build script's compile a large generic function).
fn command_line(words: &[String]) -> String {
    let mut line = String::new();
    for word in words {
        if !line.is_empty() {
            line.push(' ');
        }
        line.push_str(word);
    }
    line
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
