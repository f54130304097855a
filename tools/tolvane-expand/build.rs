// Build script: compiles the viewer's C++ (the core, the lexer and
// core/tools/, whose `main` is the program's) into a static library that the
// binary links.

#[path = "../../cxx_build.rs"]
mod cxx_build;

use std::process;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=../../cxx_build.rs");
    println!("cargo:rerun-if-changed=../../Cargo.toml");
    let version = crate_version();
    cxx_build::build("../..", &cxx_build::VIEWER, &[format!("TOLVANE_VERSION={version}")]);
}

/// The version `--version` prints: the crate's, which CMake reads from the
/// same line of ../../Cargo.toml. This package's own version must be it.
fn crate_version() -> String {
    let manifest = std::fs::read_to_string("../../Cargo.toml")
        .unwrap_or_else(|e| fail(&format!("cannot read ../../Cargo.toml for the crate's version: {e}")));
    let version = manifest
        .lines()
        .find_map(|line| line.strip_prefix("version = \"")?.strip_suffix('"'))
        .unwrap_or_else(|| fail("no `version = \"...\"` line in ../../Cargo.toml"));
    let own = std::env::var("CARGO_PKG_VERSION").unwrap_or_default();
    if own != version {
        fail(&format!(
            "its version {own} (tools/tolvane-expand/Cargo.toml) is not the crate's {version} (Cargo.toml): make them equal"
        ));
    }
    version.to_string()
}

fn fail(message: &str) -> ! {
    eprintln!("tolvane-expand: {message}");
    process::exit(1);
}
