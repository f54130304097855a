// Problems, and the one place they go. Both kinds are values: nothing is
// thrown.
//
// An error points at the user's syntax: one message, kept by the code that
// found it and returned up the call chain as `false`, never wrapped or
// combined; it is printed as a `compile_error!` invocation.
// A failure is misuse, or running out of memory: it ends the derive with its
// message, which the compiler reports as the derive's failure, and the span
// range of what is at fault, which the viewer reports it at.
//
// The parser, the writer and the derive share one Problem, owned by the
// derive's entry: the first failure stays there, whoever meets it (nothing
// replaces it on the way up), and replaces an error met before it.
#pragma once

#include "problem_texts.hpp"
#include "tape.hpp"

namespace tolvane {

/// Span range of a node as it prints: its first and its last token.
struct SpanRange {
  Span first;
  Span last;
};

/// What a problem is; the failures last.
enum class ProblemKind : u8 { None, Error, Failure, OutOfMemory };

/// The first problem of one derive: an error's or a failure's message (shown
/// to the user word for word; out_of_memory_message for OutOfMemory, which
/// needs no room of its own) and the span range it points at (call-site
/// where no node of the input is at fault).
struct Problem {
  ProblemKind kind = ProblemKind::None;
  String message;
  SpanRange range;

  [[nodiscard]] bool is_failure() const { return kind >= ProblemKind::Failure; }
  [[nodiscard]] Text text() const {
    return kind == ProblemKind::OutOfMemory ? Text(out_of_memory_message) : message.text();
  }
};

/// Makes `problem` the error `first` `second` (the two parts joined) at
/// `range`, unless a failure is there, which stays; false, for the caller to
/// return.
bool set_error(Problem& problem, Text first, Text second, SpanRange range);

/// Makes `problem` the failure with this text at `range` (out of memory when
/// there is no room for the text), unless a failure is there already; false,
/// for the caller to return.
bool fail(Problem& problem, Text message, SpanRange range);

/// Makes `problem` the out-of-memory failure, unless a failure is there
/// already; false, for the caller to return.
bool out_of_memory(Problem& problem);

}  // namespace tolvane
