// A unit of the build script's compile of the core (build.rs): the C ABI,
// the Display derive and the tokens out (the writer and the result
// encoder). README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/abi.cpp"
#include "../src/derive.cpp"
#include "../src/writer.cpp"
#include "../src/encode.cpp"
