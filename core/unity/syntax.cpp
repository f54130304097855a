// A unit of the build script's compile of the core (build.rs): reading the
// item, which runs once an item. README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/syntax.cpp"
