// A unit of the build script's compile of the core (build.rs), not
// optimised: the derive's entry and its problems, the messages and the
// Error derive, which run once an item or a variant. README.md says why the
// sources are grouped.
#include "machine.hpp"
#include "../src/entry.cpp"
#include "../src/problem.cpp"
#include "../src/message.cpp"
#include "../src/derive.cpp"
#include "../src/error_impl.cpp"
