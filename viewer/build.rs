// Build script: compiles the viewer's C++ (the core, the lexer and
// viewer's own src/, whose `main` is the program's) into a static library that the
// binary links, with the C++ runtime: the hosted settings that only this
// build needs live here, the shared compile in ../cxx_build.

#[path = "../cxx_build/mod.rs"]
mod cxx_build;

use std::fs;
use std::process;

/// Every .cpp is compiled on its own: the host library and the viewer are
/// not written to share translation units.
const SOURCES: &[&str] = &["../core/src", "../core/detail", "../host/src", "src"];

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=../cxx_build");
    println!("cargo:rerun-if-changed=../core/include");
    println!("cargo:rerun-if-changed=../host/include");
    let mut sources = Vec::new();
    for dir in SOURCES {
        // Cargo looks through a directory itself: adding, changing or
        // removing a file anywhere under one reruns the script.
        println!("cargo:rerun-if-changed={dir}");
        walk(dir, &mut sources);
    }
    sources.sort();
    let units: Vec<cxx_build::Unit> =
        sources.iter().map(|path| cxx_build::Unit { path, optimised: true }).collect();
    // --version prints this package's version, which is the crate's
    // (tests/versions.rs).
    let version = format!("TOLVANE_VERSION={}", cxx_build::required("CARGO_PKG_VERSION"));
    cxx_build::build(&cxx_build::Library {
        name: "tolvane_expand",
        layouts: &[&units],
        include: &["../core/include", "../host/include", "src"],
        gnu: "-std=c++20",
        cl: "/std:c++20 /EHsc",
        defines: &[&version],
    });
    // The C++ runtime is the system's shared one, as for any C++ program
    // there; cl's objects name theirs themselves.
    if cxx_build::required("CARGO_CFG_TARGET_ENV") != "msvc" {
        if let Some(runtime) = cxx_runtime() {
            println!("cargo:rustc-link-lib=dylib={runtime}");
        }
    }
}

/// The .cpp files under `dir`, as paths relative to this package.
// Our sources are named `.cpp`; another case is no source of ours.
#[allow(clippy::case_sensitive_file_extension_comparisons)]
fn walk(dir: &str, files: &mut Vec<String>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("cannot read {dir}: {e}")));
    for entry in entries {
        let entry = entry.unwrap_or_else(|e| fail(&format!("cannot read {dir}: {e}")));
        let name = entry.file_name().to_string_lossy().into_owned();
        let path = format!("{dir}/{name}");
        if entry.path().is_dir() {
            walk(&path, files);
        } else if name.ends_with(".cpp") {
            files.push(path);
        }
    }
}

/// The C++ runtime to link: CXXSTDLIB if set (empty: none), else the
/// platform's usual one. The build script runs for the host, and so do
/// the target variables that cargo gives it.
fn cxx_runtime() -> Option<String> {
    let host = cxx_build::required("HOST");
    let set = cxx_build::host_var(&host, "CXXSTDLIB");
    if !set.name.is_empty() {
        return if set.value.is_empty() { None } else { Some(set.value) };
    }
    let os = cxx_build::required("CARGO_CFG_TARGET_OS");
    if cxx_build::required("CARGO_CFG_TARGET_VENDOR") == "apple" || os == "freebsd" || os == "openbsd" {
        Some(String::from("c++"))
    } else {
        Some(String::from("stdc++"))
    }
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane-expand: {message}");
    process::exit(1);
}
