// A unit of the build script's compile of the core (build.rs), optimised:
// the C ABI and the tokens out (the result encoder and the writer).
// README.md says why the sources are grouped, and why clang optimises only
// the first two.
#include "machine.hpp"
#include "clang_optimize.hpp"
#include "../src/abi.cpp"
#include "../src/encode.cpp"
TOLVANE_CLANG_OPTIMIZE_OFF
#include "../src/writer.cpp"
TOLVANE_CLANG_OPTIMIZE_ON
