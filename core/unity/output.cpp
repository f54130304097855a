// A unit of the build script's compile of the core (build.rs): see
// core/unity/README.md for why the sources are grouped so.
#include "machine.hpp"
#include "../src/tape.cpp"
#include "../src/writer.cpp"
#include "../src/lib.cpp"
#include "../src/abi.cpp"
