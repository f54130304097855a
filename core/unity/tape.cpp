// A unit of the build script's compile of the core (build.rs), optimised:
// the tokens in, the buffers, and the bounds, which run once an item but
// even out the two halves' compile here. README.md says why the sources are
// grouped, and why clang optimises only the first.
#include "machine.hpp"
#include "clang_optimize.hpp"
#include "../src/tape.cpp"
TOLVANE_CLANG_OPTIMIZE_OFF
#include "../src/text.cpp"
#include "../src/buffer.cpp"
#include "../src/where_clause.cpp"
TOLVANE_CLANG_OPTIMIZE_ON
