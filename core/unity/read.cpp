// Half of the core for a build of one or two jobs (build.rs): the entry, the
// input and reading the item. README.md says why the sources are grouped.
#include "tape.cpp"
#include "syntax.cpp"
