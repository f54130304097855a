// Included first by every unit the build script compiles: fails the compile
// when the compiler makes code for another machine than the one the build
// is for (the build script defines TOLVANE_BUILD_MACHINE_<cargo's name of
// it>), which the link of the macro would otherwise report later, naming
// neither the compiler nor the way to choose it. An architecture not listed
// here is not checked.
#ifndef TOLVANE_UNITY_MACHINE_HPP
#define TOLVANE_UNITY_MACHINE_HPP

#if defined(TOLVANE_BUILD_MACHINE_x86_64) && !(defined(__x86_64__) || defined(_M_X64))
#define TOLVANE_NOT_MADE_FOR "x86_64"
#elif defined(TOLVANE_BUILD_MACHINE_x86) && !(defined(__i386__) || defined(_M_IX86))
#define TOLVANE_NOT_MADE_FOR "x86"
#elif defined(TOLVANE_BUILD_MACHINE_aarch64) && !(defined(__aarch64__) || defined(_M_ARM64))
#define TOLVANE_NOT_MADE_FOR "aarch64"
#elif defined(TOLVANE_BUILD_MACHINE_arm) && !(defined(__arm__) || defined(_M_ARM))
#define TOLVANE_NOT_MADE_FOR "arm"
#elif defined(TOLVANE_BUILD_MACHINE_riscv64) && !(defined(__riscv) && __riscv_xlen == 64)
#define TOLVANE_NOT_MADE_FOR "riscv64"
#elif defined(TOLVANE_BUILD_MACHINE_riscv32) && !(defined(__riscv) && __riscv_xlen == 32)
#define TOLVANE_NOT_MADE_FOR "riscv32"
#elif defined(TOLVANE_BUILD_MACHINE_powerpc64) && !defined(__powerpc64__)
#define TOLVANE_NOT_MADE_FOR "powerpc64"
#elif defined(TOLVANE_BUILD_MACHINE_powerpc) && !(defined(__powerpc__) && !defined(__powerpc64__))
#define TOLVANE_NOT_MADE_FOR "powerpc"
#elif defined(TOLVANE_BUILD_MACHINE_mips64) && !defined(__mips64)
#define TOLVANE_NOT_MADE_FOR "mips64"
#elif defined(TOLVANE_BUILD_MACHINE_mips) && !(defined(__mips__) && !defined(__mips64))
#define TOLVANE_NOT_MADE_FOR "mips"
#elif defined(TOLVANE_BUILD_MACHINE_s390x) && !defined(__s390x__)
#define TOLVANE_NOT_MADE_FOR "s390x"
#elif defined(TOLVANE_BUILD_MACHINE_sparc64) && !(defined(__sparc__) && defined(__arch64__))
#define TOLVANE_NOT_MADE_FOR "sparc64"
#elif defined(TOLVANE_BUILD_MACHINE_loongarch64) && !defined(__loongarch64)
#define TOLVANE_NOT_MADE_FOR "loongarch64"
#endif

#ifdef TOLVANE_NOT_MADE_FOR
static_assert(false, "tolvane: this C++ compiler does not make code for " TOLVANE_NOT_MADE_FOR
                     ", the machine this build is for. A procedural macro runs on the build machine, "
                     "so its C++ compiler is the build machine's: HOST_CXX (and HOST_CXXFLAGS) choose "
                     "it when CXX is meant for a cross target");
#endif

#endif
