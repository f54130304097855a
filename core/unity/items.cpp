// A unit of the build script's compile of the core (build.rs): reading the
// item. README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/syntax.cpp"
#include "../src/where_clause.cpp"
#include "../src/expand.cpp"
#include "../src/lib.cpp"
