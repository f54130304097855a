// Invariants stated in code. TOLVANE_ASSERT(condition) stops the process on
// the spot when the condition is false: a broken invariant of the core's own
// (an index out of range, a group closed that was never opened), never a
// problem of the input, which is always a value. It checks only where
// TOLVANE_ASSERTIONS is defined (CMake's builds of the core, for the tests,
// the viewer and the fuzzers); the crate's build defines nothing, and there
// the condition is not even compiled.
#pragma once

#if defined(TOLVANE_ASSERTIONS)
#if defined(__GNUC__) || defined(__clang__)
#define TOLVANE_TRAP() __builtin_trap()
#elif defined(_MSC_VER)
#define TOLVANE_TRAP() __debugbreak()
#else
#error "TOLVANE_ASSERTIONS needs GCC, clang or cl"
#endif
#define TOLVANE_ASSERT(condition) \
  do {                            \
    if (!(condition)) TOLVANE_TRAP(); \
  } while (false)
#else
#define TOLVANE_ASSERT(condition) \
  do {                            \
  } while (false)
#endif
