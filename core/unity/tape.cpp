// A unit of the build script's compile of the core (build.rs): the derive's
// entry and its problems, the tokens in, the buffers, and the item's
// bounds. README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/entry.cpp"
#include "../src/problem.cpp"
#include "../src/tape.cpp"
#include "../src/text.cpp"
#include "../src/buffer.cpp"
#include "../src/where_clause.cpp"
