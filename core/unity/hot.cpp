// The optimised half of the core for a build of one or two jobs: emit.cpp
// first, so that its copies of the headers' inline functions, optimised,
// are the ones linked (README.md).
#include "emit.cpp"
#include "tape.cpp"
