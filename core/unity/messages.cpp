// A unit of the build script's compile of the core (build.rs): the messages
// and the Error derive, which run once an item or a variant. README.md says
// why the sources are grouped.
#include "machine.hpp"
#include "../src/message.cpp"
#include "../src/error_impl.cpp"
