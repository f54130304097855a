// Errors and failures, the two ways a problem leaves the derive.
//
// An Error is a value: one message pointing at the user's syntax, kept by
// the code that found it and returned up the call chain as `false`, never
// wrapped or combined; it is printed as a `compile_error!` invocation.
// A Failure is misuse: thrown where it is found, caught only at the entry
// (lib.cpp), and reported by the compiler as the derive's failure message.
#pragma once

#include "tolvane/tape.hpp"

namespace tolvane {

/// One message with the span range it points at.
struct Error {
  String message;
  Span start;
  Span end;
};

/// Misuse of the derive; its message is shown to the user word for word.
/// Thrown by value; nothing but lib.cpp catches it.
struct Failure {
  String message;
};

/// Throws a Failure with this text.
[[noreturn]] void fail(Text message);

}  // namespace tolvane
