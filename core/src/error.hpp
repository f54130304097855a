// Errors and failures, the two ways a problem leaves the derive. Both are
// values: nothing is thrown.
//
// An Error points at the user's syntax: one message, kept by the code that
// found it and returned up the call chain as `false`, never wrapped or
// combined; it is printed as a `compile_error!` invocation.
// A failure is misuse, or running out of memory: it travels the same way, in
// the same record, and ends the derive with its message, which the compiler
// reports as the derive's failure. The first failure stays: nothing replaces
// it on the way up.
#pragma once

#include "tape.hpp"

namespace tolvane {

/// The failure message when memory runs out anywhere in the derive.
inline constexpr char out_of_memory_message[] = "tolvane internal error: out of memory";

/// What a problem is.
enum class Problem : u8 { Error, Failure, OutOfMemory };

/// One problem: an error's message with the span range it points at, or a
/// failure's message (shown to the user word for word; out_of_memory_message
/// for OutOfMemory, which needs no room of its own).
struct Error {
  Problem problem = Problem::Error;
  String message;
  Span start;
  Span end;

  [[nodiscard]] bool is_failure() const { return problem != Problem::Error; }
  /// A failure's message.
  [[nodiscard]] Text failure_text() const {
    return problem == Problem::OutOfMemory ? Text(out_of_memory_message) : message.text();
  }
};

/// Makes `error` the failure with this text (out of memory when there is no
/// room for the text); false, for the caller to return.
bool fail(Error& error, Text message);

/// Makes `error` the out-of-memory failure; false, for the caller to return.
bool out_of_memory(Error& error);

}  // namespace tolvane
