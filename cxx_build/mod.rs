// The C++ build shared by the build scripts of the macro (build.rs) and of
// tolvane-expand (viewer/build.rs): compiles the translation
// units a build script names, with the system C++ compiler, into a static
// library, and tells cargo to link it. Each build script says what its
// library is made of and adds what only it needs.
//
// Depends on nothing. A procedural macro runs on the host, so the
// host-prefixed variables win: CXX_<host>, HOST_CXX, CXX (and likewise for
// CXXFLAGS and AR), the way the ecosystem's build helpers read them. Speaks
// two command-line dialects: GCC's (g++, clang++) and cl.exe's (cl.exe,
// clang-cl), told apart by the compiler's name.
//
// Every clean build of a user's crate compiles this file unoptimised before
// anything else, on the critical path: it is written to compile fast. Paths
// and words are `&str` and `String` only, loops are plain, and what only
// some builds need is compiled only there: the search for cl.exe on Windows
// (cl.rs), the viewer's C++ runtime and source walk in its own build script.
//
// Every path given to the compiler is relative to the package directory,
// where cargo runs build scripts, so that a compiler cache (CXX="ccache
// c++", RUSTC_WRAPPER=sccache) shares the objects between target directories
// and checkouts of the same version.

use std::env;
use std::fs;
use std::io::{self, Write};
use std::process::{self, Child, Command, Stdio};

// Windows only, and tests/build_script.sh, which passes --cfg test.
#[cfg(any(windows, test))]
mod cl;

/// What one library is made of, relative to the package directory.
pub struct Library<'a> {
    /// The archive's name: lib<name>.a, or <name>.lib for MSVC.
    pub name: &'a str,
    /// Ways of grouping the sources into translation units, each unit
    /// compiled as one process, by their number of units: the build takes
    /// the one with the most units that its jobs can compile at once (else
    /// the first).
    pub layouts: &'a [&'a [Unit<'a>]],
    /// The `-I` directories.
    pub include: &'a [&'a str],
    /// The language settings for GCC's dialect and for cl's, words
    /// separated by blanks (a line of core/flags.txt, for the core).
    pub gnu: &'a str,
    pub cl: &'a str,
    /// `NAME=VALUE` definitions for every unit.
    pub defines: &'a [&'a str],
}

/// A translation unit and whether it is optimised: compiling unoptimised
/// costs less, for code that runs little (core/unity/README.md has the
/// figures).
pub struct Unit<'a> {
    pub path: &'a str,
    pub optimised: bool,
}

/// The core's flags and the warning set, a line each (`NAME: FLAG...`),
/// which CMakeLists.txt and tests/lib.sh read too. In the build script's
/// binary, not read at run time: cargo rebuilds the script when it changes.
const FLAGS: &str = include_str!("../core/flags.txt");

/// GCC's and clang's flags, before the library's and the user's CXXFLAGS.
const GNU_FLAGS: &[&str] = &["-fvisibility=hidden", "-fvisibility-inlines-hidden"];
/// After the user's CXXFLAGS, so that they win: the library is linked by
/// rustc's linker into a procedural macro that the compiler loads, which
/// neither finishes GCC's link-time optimisation (the objects would hold no
/// code) nor has a sanitizer's runtime (the macro would not load). A user's
/// flags for their own C++ so reach the macro's core only where they can
/// work.
const GNU_LAST: &[&str] = &["-fno-lto", "-fno-sanitize=all"];

/// The same for cl.exe and clang-cl. /utf-8: the sources are UTF-8, which
/// cl otherwise reads in the system's code page.
const CL_FLAGS: &[&str] = &["/nologo", "/utf-8"];

/// A unit's optimisation, by `Unit::optimised`, for GCC's dialect and cl's.
/// -Og rather than -O1: a shorter compile, on every user's critical path,
/// for a little more run time (bench/README.md has the figures).
const GNU_OPTIMISED: [&str; 2] = ["-O0", "-Og"];
const CL_OPTIMISED: [&str; 2] = ["/Od", "/O1"];

/// Builds `library` and prints the lines that link it.
///
/// The build script of a procedural macro is built and run for the host,
/// and the `CARGO_CFG_TARGET_*` variables that cargo gives it describe the
/// host as well, also under `--target`.
pub fn build(library: &Library) {
    let out_dir = required("OUT_DIR");
    let host = required("HOST");
    let msvc = required("CARGO_CFG_TARGET_ENV") == "msvc";
    let cxx = compiler(&host, msvc);
    let cl = speaks_cl(&cxx.words);

    let mut flags = Vec::new();
    push_all(&mut flags, if cl { CL_FLAGS } else { GNU_FLAGS });
    split(if cl { library.cl } else { library.gnu }, &mut flags);
    if cl {
        // The C runtime the Rust side links; headers that the hosted
        // library includes pick theirs by it.
        let features = env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
        flags.push(String::from(if has_word(&features, b',', "crt-static") { "/MT" } else { "/MD" }));
    } else if !msvc {
        // A shared library (the macro) needs it; clang refuses it for an
        // MSVC target, where code is position-independent anyway.
        flags.push(String::from("-fPIC"));
    }
    // The warning set, as errors, for our own CI alone: a user's compiler,
    // flags or C library may warn where ours do not, and a warning must not
    // fail their build. Nor would anyone read it: cargo shows a build
    // script's output only when it fails, so the warnings would be work for
    // nothing (bench/README.md has what they cost).
    if env_var("TOLVANE_WERROR").unwrap_or_default() == "1" {
        split(flag_set(if cl { "warnings-cl" } else { "warnings-gnu" }), &mut flags);
        flags.push(String::from(if cl { "/WX" } else { "-Werror" }));
    }
    let option = if cl { "/" } else { "-" };
    for dir in library.include {
        flags.push(format!("{option}I{dir}"));
    }
    for define in library.defines {
        flags.push(format!("{option}D{define}"));
    }
    // The objects must be for the machine that loads the macro; the units
    // check it with the preprocessor (core/unity/machine.hpp).
    flags.push(format!("{option}DTOLVANE_BUILD_MACHINE_{}", required("CARGO_CFG_TARGET_ARCH")));
    if !cl && required("CARGO_CFG_TARGET_OS") == "macos" {
        if let Some(version) = env_var("MACOSX_DEPLOYMENT_TARGET") {
            flags.push(format!("-mmacosx-version-min={version}"));
        }
    }
    // The user's flags come after each unit's optimisation, which they can
    // so override.
    let user = host_var(&host, "CXXFLAGS");
    let mut after = Vec::new();
    split(&user.value, &mut after);
    check_standard(&after, &user.name);
    if !cl {
        push_all(&mut after, GNU_LAST);
    }

    // Cargo sets NUM_JOBS for every build script. Read by hand: str::parse
    // would cost every build script's compile a large generic function.
    let mut jobs: usize = 0;
    for digit in required("NUM_JOBS").bytes() {
        if !digit.is_ascii_digit() {
            break;
        }
        jobs = jobs.saturating_mul(10).saturating_add(usize::from(digit - b'0'));
    }
    let jobs = jobs.max(1);
    let mut units = library.layouts[0];
    for layout in library.layouts {
        if layout.len() <= jobs {
            units = layout;
        }
    }
    let objects = compile_all(&cxx, cl, [&flags, &after], units, &out_dir, jobs);
    // Older rustc looks for NAME.lib on MSVC, whatever the archiver.
    let archive_file = if msvc {
        format!("{out_dir}/{}.lib", library.name)
    } else {
        format!("{out_dir}/lib{}.a", library.name)
    };
    let ar = archiver(&host, &cxx.words, msvc);
    // GNU ar loads every linker plugin installed (LLVM's among them, a large
    // library of its own) to read objects that are never plugin objects
    // here (-fno-lto): told to load none, it archives the core in a small
    // part of the time (bench/README.md). Only the default `ar` of Linux is
    // asked; one that refuses the option is run again without it.
    let mut quick = false;
    if cfg!(target_os = "linux") && ar.len() == 1 && ar[0] == "ar" {
        let words = [String::from("ar"), String::from("--plugin"), String::from("/dev/null")];
        quick = archive(&words, &archive_file, &objects, false);
    }
    if !quick {
        archive(&ar, &archive_file, &objects, true);
    }
    println!("cargo:rustc-link-search=native={out_dir}");
    println!("cargo:rustc-link-lib=static={}", library.name);
}

fn push_all(flags: &mut Vec<String>, more: &[&str]) {
    for flag in more {
        flags.push(String::from(*flag));
    }
}

/// Fails when the user's flags ask for a C++ standard older than the
/// core's: the compiler's hundreds of errors would not say so.
fn check_standard(user: &[String], variable: &str) {
    // The last standard flag wins: GCC's -std=, cl's /std: or -std:.
    let mut last = "";
    for word in user {
        if word.starts_with("-std=") || word.starts_with("/std:") || word.starts_with("-std:") {
            last = word;
        }
    }
    // c++11, gnu++14 and the like; not C's c11.
    let version = if last.len() > 2 { &last[last.len() - 2..] } else { "" };
    let plus = last.len() > 4 && &last[last.len() - 4..last.len() - 2] == "++";
    if plus && matches!(version, "98" | "03" | "0x" | "11" | "1y" | "14") {
        fail(&format!(
            "the C++ core needs C++17 or later, and {variable} has `{last}`, which comes after the \
             build's own standard flag and overrides it: remove it from {variable}"
        ));
    }
}

/// A command and its words (`CXX="ccache g++"`), and the variable it came
/// from (empty: our default).
struct Tool {
    words: Vec<String>,
    variable: String,
}

/// The C++ compiler, from the variables read host-first; else `c++`, or
/// for MSVC cl.exe where a developer prompt or the Visual Studio installer
/// puts it. Behind sccache when `RUSTC_WRAPPER` is sccache, as the
/// ecosystem's C build helper does.
fn compiler(host: &str, msvc: bool) -> Tool {
    let set = host_var(host, "CXX");
    let mut words = Vec::new();
    split(&set.value, &mut words);
    let variable = if words.is_empty() {
        words.push(default_compiler(host, msvc));
        String::new()
    } else {
        set.name
    };
    if let Some(wrapper) = env_var("RUSTC_WRAPPER") {
        if program_name(&wrapper) == "sccache" && compiler_word(&words) == words[0] {
            words.insert(0, wrapper);
        }
    }
    Tool { words, variable }
}

fn default_compiler(host: &str, msvc: bool) -> String {
    // Only a Windows build machine builds a procedural macro for MSVC.
    #[cfg(any(windows, test))]
    if msvc {
        return cl::find_cl(host);
    }
    let _ = (host, msvc);
    String::from("c++")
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

/// A command's file name, lower case, without `.exe`.
// The name is lower case already; `Path::extension` would compile more.
#[allow(clippy::case_sensitive_file_extension_comparisons)]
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

/// Compiles every unit, up to `jobs` processes at a time. Each compile's
/// output is read when it ends and shown then (warnings too: they go to the
/// build log that `cargo -vv` shows), so that parallel compiles do not
/// interleave. The first failure ends the build once the running compiles
/// are done.
fn compile_all(cxx: &Tool, cl: bool, flags: [&[String]; 2], units: &[Unit], out_dir: &str, jobs: usize) -> Vec<String> {
    let extension = if cl { "obj" } else { "o" };
    let mut objects = Vec::new();
    let mut running = Vec::new();
    let mut waited = 0;
    let mut failure = String::new();
    for i in 0..units.len() {
        if running.len() == jobs {
            finish(running.remove(0), units[waited].path, &cxx.words, &mut failure);
            waited += 1;
        }
        if !failure.is_empty() {
            break;
        }
        let object = format!("{out_dir}/{i}.{extension}");
        running.push(start(cxx, cl, flags, &units[i], &object));
        objects.push(object);
    }
    for child in running {
        finish(child, units[waited].path, &cxx.words, &mut failure);
        waited += 1;
    }
    if !failure.is_empty() {
        fail(&failure);
    }
    objects
}

/// Starts the compile of `unit`: the compiler's words, `flags[0]`, the
/// unit's optimisation, `flags[1]`.
fn start(cxx: &Tool, cl: bool, flags: [&[String]; 2], unit: &Unit, object: &str) -> Child {
    let mut command = Command::new(&cxx.words[0]);
    for word in &cxx.words[1..] {
        command.arg(word.as_str());
    }
    for flag in flags[0] {
        command.arg(flag.as_str());
    }
    let optimisation = if cl { CL_OPTIMISED } else { GNU_OPTIMISED };
    command.arg(optimisation[usize::from(unit.optimised)]);
    for flag in flags[1] {
        command.arg(flag.as_str());
    }
    let path = unit.path;
    if cl {
        // /Tp names the source as C++ whatever its path looks like.
        command.arg("/c").arg(format!("/Tp{path}")).arg(format!("/Fo{object}"));
    } else {
        command.arg("-c").arg(path).arg("-o").arg(object);
    }
    command.stdout(Stdio::piped()).stderr(Stdio::piped());
    match command.spawn() {
        Ok(child) => child,
        Err(e) => fail(&not_started(cxx, &e)),
    }
}

/// Why the compiler did not start, and what to do: install one, or, when
/// a variable named it, correct the variable.
fn not_started(cxx: &Tool, error: &io::Error) -> String {
    if !cxx.variable.is_empty() {
        return format!(
            "building tolvane needs a C++17 compiler, and `{}` (of {}=\"{}\") could not be started \
             ({error}): correct {}, or unset it to use the system's compiler",
            cxx.words[0],
            cxx.variable,
            command_line(&cxx.words),
            cxx.variable
        );
    }
    let where_cl = if program_name(&cxx.words[0]) == "cl" {
        " (under VCToolsInstallDir, on PATH, or in a Visual Studio that vswhere.exe knows)"
    } else {
        ""
    };
    format!(
        "building tolvane needs a C++17 compiler, and `{}`{where_cl} could not be started \
         ({error}). Install one \
         (Debian/Ubuntu: `apt-get install g++`; Fedora: `dnf install gcc-c++`; macOS: \
         `xcode-select --install`; Windows: Visual Studio Build Tools with the C++ workload), or \
         set CXX to the compiler's command",
        cxx.words[0]
    )
}

/// Waits for a compile and shows its output; keeps the first failure.
fn finish(child: Child, unit: &str, cxx: &[String], failure: &mut String) {
    let status = match child.wait_with_output() {
        Ok(output) => {
            let _ = io::stderr().write_all(&output.stdout);
            let _ = io::stderr().write_all(&output.stderr);
            if output.status.success() {
                return;
            }
            output.status.to_string()
        }
        Err(e) => e.to_string(),
    };
    if failure.is_empty() {
        *failure = format!(
            "compiling {unit} with `{}` failed ({status}); the compiler's output is above",
            command_line(cxx)
        );
    }
}

/// Archives `objects` into `library`; whether it did, or fails the build
/// with the archiver's output if `must` is set.
fn archive(ar: &[String], library: &str, objects: &[String], must: bool) -> bool {
    // `ar crs` adds to an existing archive; start afresh so a removed unit
    // leaves nothing behind.
    let _ = fs::remove_file(library);
    let mut command = Command::new(&ar[0]);
    for word in &ar[1..] {
        command.arg(word.as_str());
    }
    let name = program_name(&ar[0]);
    if name == "lib" || name.starts_with("llvm-lib") {
        command.arg("/NOLOGO").arg(format!("/OUT:{library}"));
    } else {
        command.arg("crs").arg(library);
    }
    for object in objects {
        command.arg(object.as_str());
    }
    let output = match command.output() {
        Ok(output) if output.status.success() => return true,
        _ if !must => return false,
        Ok(output) => output,
        Err(e) => fail(&format!("could not run the archiver `{}`: {e}; set AR", ar[0])),
    };
    let _ = io::stderr().write_all(&output.stdout);
    let _ = io::stderr().write_all(&output.stderr);
    fail(&format!(
        "archiving with `{}` failed ({}); its output is above",
        command_line(ar),
        output.status
    ))
}

/// The archiver and its leading arguments: AR read host-first, else for
/// MSVC lib.exe (Windows: beside the compiler), else `ar`.
fn archiver(host: &str, cxx: &[String], msvc: bool) -> Vec<String> {
    let mut words = Vec::new();
    split(&host_var(host, "AR").value, &mut words);
    if words.is_empty() {
        words.push(if msvc {
            #[cfg(any(windows, test))]
            let lib = cl::lib_beside(compiler_word(cxx));
            #[cfg(not(any(windows, test)))]
            let lib = {
                let _ = cxx;
                String::from("lib.exe")
            };
            lib
        } else {
            String::from("ar")
        });
    }
    words
}

/// A variable's value and its name: the first of `NAME_<host>`, `NAME_<host
/// with _>`, `HOST_NAME`, `NAME` that is set (else both empty).
pub struct Setting {
    pub value: String,
    pub name: String,
}

pub fn host_var(host: &str, name: &str) -> Setting {
    let names = [
        format!("{name}_{host}"),
        format!("{name}_{}", underscored(host)),
        format!("HOST_{name}"),
        String::from(name),
    ];
    for candidate in &names {
        if let Some(value) = env_var(candidate) {
            return Setting { value, name: String::from(candidate.as_str()) };
        }
    }
    Setting { value: String::new(), name: String::new() }
}

fn underscored(text: &str) -> String {
    let mut bytes = Vec::new();
    for byte in text.bytes() {
        bytes.push(if byte == b'-' { b'_' } else { byte });
    }
    String::from_utf8(bytes).unwrap_or_default()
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

/// A variable's value, which must be set and valid UTF-8.
pub fn required(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(env::VarError::NotUnicode(_)) => fail(&format!("{name} is not valid UTF-8")),
        Err(env::VarError::NotPresent) => fail(&format!(
            "{name} is not set; the build script is meant to be run by cargo"
        )),
    }
}

/// The flags of `name`'s line in core/flags.txt, words separated by blanks.
pub fn flag_set(name: &str) -> &'static str {
    let bytes = FLAGS.as_bytes();
    let mut start = 0;
    for end in 0..=bytes.len() {
        if end == bytes.len() || bytes[end] == b'\n' {
            let line = &FLAGS[start..end];
            if line.len() > name.len() && line.starts_with(name) && line.as_bytes()[name.len()] == b':' {
                return &line[name.len() + 1..];
            }
            start = end + 1;
        }
    }
    fail(&format!("core/flags.txt has no `{name}:` line"))
}

/// Whether `list`, words separated by `separator`, holds `word`.
fn has_word(list: &str, separator: u8, word: &str) -> bool {
    let bytes = list.as_bytes();
    let mut start = 0;
    for end in 0..=bytes.len() {
        if end == bytes.len() || bytes[end] == separator {
            if &list[start..end] == word {
                return true;
            }
            start = end + 1;
        }
    }
    false
}

/// `words` as one line, as a shell would take them.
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

/// Appends the words of `text`, split at ASCII white space, to `words`.
fn split(text: &str, words: &mut Vec<String>) {
    let bytes = text.as_bytes();
    let mut start = 0;
    for end in 0..=bytes.len() {
        if end == bytes.len() || bytes[end].is_ascii_whitespace() {
            if end > start {
                words.push(String::from(&text[start..end]));
            }
            start = end + 1;
        }
    }
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane: {message}");
    process::exit(1);
}
