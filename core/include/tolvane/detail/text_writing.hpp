// The core's text rules that write (core/src/text.cpp), for the host
// library (host/src/text_sink.cpp), not for front ends: plain pointers in,
// and out the bytes in a block of the C library's malloc, for the caller to
// free(). The rules that only look are tolvane/text_rules.hpp's.
//
// Defined in core/detail/text_writing.cpp, which CMake and the viewer's
// build compile with the core and the macro's build does not: the macro
// needs none of it.
//
// Freestanding C++17 like the core (no standard header).
#pragma once

#include "tolvane/text_rules.hpp"

namespace tolvane::detail {

/// Bytes the core wrote: `size` bytes at `data`, a block of malloc's (null
/// when there are none).
struct Written {
  char* data = nullptr;
  usize size = 0;
};

/// `text` with U+FFFD in place of every ill-formed UTF-8 sequence; false
/// when out of memory.
[[nodiscard]] bool valid_utf8(const char* text, usize size, Written& out);

/// The value of a string literal written as `repr` (wire::StringValue says
/// whether it is one); `out` is written only when the value is Read.
[[nodiscard]] wire::StringValue string_value(const char* repr, usize size, Written& out);

/// The ordinary string literal whose value is `value`; false when out of
/// memory.
[[nodiscard]] bool string_literal(const char* value, usize size, Written& out);

}  // namespace tolvane::detail
