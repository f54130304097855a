// Build script: compiles the viewer's C++ (the core, the lexer and
// core/tools/, whose `main` is the program's) into a static library that the
// binary links.

#[path = "../../cxx_build.rs"]
mod cxx_build;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=../../cxx_build.rs");
    cxx_build::build("../..", &cxx_build::VIEWER);
}
