// Build script: compiles the macro's C++ core into a static library that is
// linked into the macro. The core's sources (core/src, which CMake compiles
// one by one) reach the compiler grouped in the units of core/unity/, all
// unoptimised (core/unity/README.md has why and the figures).

mod cxx_build;

use cxx_build::Unit;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=cxx_build");
    println!("cargo:rerun-if-changed=core/src");
    println!("cargo:rerun-if-changed=core/include");
    println!("cargo:rerun-if-changed=core/unity");
    cxx_build::build(&cxx_build::Library {
        name: "tolvane_core",
        layouts: &[
            &[
                Unit { path: "core/unity/read.cpp", optimised: false },
                Unit { path: "core/unity/write.cpp", optimised: false },
            ],
            &[
                Unit { path: "core/unity/tape.cpp", optimised: false },
                Unit { path: "core/unity/syntax.cpp", optimised: false },
                Unit { path: "core/unity/messages.cpp", optimised: false },
                Unit { path: "core/unity/emit.cpp", optimised: false },
            ],
        ],
        include: &["core/include"],
        // Freestanding, with no C++ runtime to link (core/flags.txt).
        gnu: cxx_build::flag_set("core-gnu"),
        cl: cxx_build::flag_set("core-cl"),
        defines: &[],
    });
}
