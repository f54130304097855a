// Build script: compiles the macro's C++ core (cxx_build.rs says which
// sources, the same set as CMakeLists.txt) into a static library and links
// it into the macro.

mod cxx_build;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=cxx_build.rs");
    cxx_build::build(".", &cxx_build::MACRO_CORE, &[]);
}
