// A unit of the build script's compile of the core (build.rs), optimised:
// the C ABI and the tokens out (the result encoder and the writer).
// README.md says why the sources are grouped, and why clang optimises only
// the first of them.
#include "machine.hpp"
#include "../src/abi.cpp"
#include "../src/encode.cpp"
#ifdef __clang__
#pragma clang optimize off
#endif
#include "../src/writer.cpp"
#ifdef __clang__
#pragma clang optimize on
#endif
