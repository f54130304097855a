// A unit of the build script's compile of the core (build.rs), optimised:
// the tokens in. README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/tape.cpp"
#include "../src/text.cpp"
