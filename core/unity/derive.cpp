// A unit of the build script's compile of the core (build.rs): see
// core/unity/README.md for why the sources are grouped so.
#include "machine.hpp"
#include "../src/attr.cpp"
#include "../src/expand.cpp"
#include "../src/where_clause.cpp"
