// A unit of the build script's compile of the core (build.rs), optimised:
// the tokens in, the buffers, and the bounds, which run once an item but
// even out the two halves' compile here. README.md says why the sources are
// grouped, and why clang optimises only the first of them.
#include "machine.hpp"
#include "../src/tape.cpp"
#ifdef __clang__
#pragma clang optimize off
#endif
#include "../src/text.cpp"
#include "../src/buffer.cpp"
#include "../src/where_clause.cpp"
#ifdef __clang__
#pragma clang optimize on
#endif
