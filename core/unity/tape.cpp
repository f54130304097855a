// A unit of the build script's compile of the core (build.rs), optimised:
// the tokens in, and the buffers. README.md says why the sources are
// grouped, and why clang optimises only the first of them.
#include "machine.hpp"
#include "../src/tape.cpp"
#ifdef __clang__
#pragma clang optimize off
#endif
#include "../src/text.cpp"
#include "../src/buffer.cpp"
#ifdef __clang__
#pragma clang optimize on
#endif
