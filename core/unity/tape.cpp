// A unit of the build script's compile of the core (build.rs), optimised:
// the tokens in, and the buffers. README.md says why the sources are
// grouped, and why clang optimises only the first.
#include "machine.hpp"
#include "clang_optimize.hpp"
#include "../src/tape.cpp"
TOLVANE_CLANG_OPTIMIZE_OFF
#include "../src/text.cpp"
#include "../src/buffer.cpp"
TOLVANE_CLANG_OPTIMIZE_ON
