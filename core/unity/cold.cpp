// The unoptimised half of the core for a build of one or two jobs.
#include "syntax.cpp"
#include "messages.cpp"
