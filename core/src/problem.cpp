// The one place problems go: the first failure stays.
#include "problem.hpp"

namespace tolvane {

bool set_error(Problem& problem, Text first, Text second, SpanRange range) {
  if (problem.is_failure()) return false;
  problem.kind = ProblemKind::Error;
  // A replaced error may have left its text here.
  problem.message.bytes.clear();
  if (!problem.message.add(first) || !problem.message.add(second)) return out_of_memory(problem);
  problem.range = range;
  return false;
}

bool fail(Problem& problem, Text message, SpanRange range) {
  if (problem.is_failure()) return false;
  problem.message.bytes.clear();
  if (!problem.message.add(message)) return out_of_memory(problem);
  // Set only once the text is in: out_of_memory() changes nothing when is_failure() already holds,
  // so a failed add would otherwise stay a plain Failure.
  problem.kind = ProblemKind::Failure;
  problem.range = range;
  return false;
}

bool out_of_memory(Problem& problem) {
  if (!problem.is_failure()) {
    // A partly written message may remain; text() ignores it for this kind.
    problem.kind = ProblemKind::OutOfMemory;
    problem.range = SpanRange{};
  }
  return false;
}

}  // namespace tolvane
