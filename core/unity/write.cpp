// Half of the core for a build of one or two jobs (build.rs): the messages,
// the derives and the output. README.md says why the sources are grouped.
#include "messages.cpp"
#include "emit.cpp"
