// The entries of the derives: decode, parse, derive, the compile-error form,
// encode; and the failure record, once the derive's memory is free.
#include "entry.hpp"

#include "derive.hpp"
#include "encode.hpp"
#include "error_impl.hpp"
#include "invariant.hpp"
#include "problem.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

// `:: core :: compile_error ! { "message" }` with the error's spans.
void append_compile_error(Writer& w, const Problem& error) {
  w.text(":: core :: compile_error !", error.range.first);
  w.open_group(Delimiter::Brace, error.range.last);
  w.string_literal(error.message.text(), error.range.last);
  w.close_group();
}

// The output tokens into `out`; false with a failure in `problem`.
bool derive_tokens(const u8* input, usize len, Which which, Buf<u8>& out, Problem& problem) {
  Tape tape;
  const Rejection rejection = decode_tape(input, len, tape);
  if (rejection == Rejection::OutOfMemory) return out_of_memory(problem);
  if (rejection != Rejection::Accepted)
    return fail(problem,
                rejection == Rejection::TooDeep ? Text(wire::nesting_limit_message)
                                                : Text(wire::malformed_input_message),
                {});
  Parser p(tape, problem);
  Writer w(tape, problem);
  Item item;
  // The output repeats much of the input around a fixed frame: room for
  // both at once saves the regrowths.
  if (!w.tokens.reserve(tape.tokens.size() * 2 + 256) || !p.refs.reserve(tape.tokens.size())) {
    out_of_memory(problem);
  } else if (!(parse_item(p, item) &&
               derive(p, item, w, which == Which::Error)) &&
             !problem.is_failure()) {
    TOLVANE_ASSERT(problem.kind == ProblemKind::Error);
    w.clear();
    append_compile_error(w, problem);
  }
  return !problem.is_failure() && encode_result(w, out);
}

}  // namespace

bool derive_entry(Which which, const u8* input, usize len, Buf<u8>& out) {
  Problem problem;
  if (derive_tokens(input, len, which, out, problem)) return true;
  TOLVANE_ASSERT(problem.is_failure());
  return encode_failure(problem, out);
}

}  // namespace tolvane
