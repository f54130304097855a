// A unit of the build script's compile of the core (build.rs): the tokens
// in and out, and the messages. README.md says why the sources are grouped.
#include "machine.hpp"
#include "../src/buffer.cpp"
#include "../src/tape.cpp"
#include "../src/writer.cpp"
#include "../src/attr.cpp"
#include "../src/abi.cpp"
