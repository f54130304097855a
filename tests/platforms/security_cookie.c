/* The stack cookie that code compiled for the MSVC target with /GS (the
 * default, which the build script keeps) checks on return from a function
 * with a local buffer. MSVC's C runtime defines it; MinGW-w64's does not, so
 * a MinGW program linking that code brings its own, which fails the same
 * way: the process ends at once. The value is MSVC's default before its
 * runtime randomizes it. */
#include <stdint.h>
#include <stdlib.h>

uintptr_t __security_cookie = 0x00002B992DDFA232u;

void __security_check_cookie(uintptr_t cookie) {
  if (cookie != __security_cookie) abort();
}
