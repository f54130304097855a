// Included by the optimised units: under clang (clang++, Apple's c++,
// clang-cl), whose -Og is -O1 and costs several times its -O0, the sources
// between TOLVANE_CLANG_OPTIMIZE_OFF and TOLVANE_CLANG_OPTIMIZE_ON are left
// unoptimised (README.md says why). g++ and cl optimise the whole unit.
#ifndef TOLVANE_UNITY_CLANG_OPTIMIZE_HPP
#define TOLVANE_UNITY_CLANG_OPTIMIZE_HPP

#ifdef __clang__
#define TOLVANE_CLANG_OPTIMIZE_OFF _Pragma("clang optimize off")
#define TOLVANE_CLANG_OPTIMIZE_ON _Pragma("clang optimize on")
#else
#define TOLVANE_CLANG_OPTIMIZE_OFF
#define TOLVANE_CLANG_OPTIMIZE_ON
#endif

#endif
