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
  switch (decode_tape(input, len, tape)) {
    case Rejection::Accepted: break;
    case Rejection::Malformed: return fail(problem, wire::malformed_input_message, {});
    case Rejection::TooDeep: return fail(problem, wire::nesting_limit_message, {});
    case Rejection::OutOfMemory: return out_of_memory(problem);
  }
  Parser p(tape, problem);
  Writer w(tape, problem);
  // The output repeats much of the input around a fixed frame: room for
  // both at once saves the regrowths.
  if (!w.tokens.reserve(tape.tokens.size() * 2 + 256) || !p.refs.reserve(tape.tokens.size()))
    return out_of_memory(problem);
  Item item;
  if (!(parse_item(p, item) &&
        (which == Which::Error ? derive_std_error(p, item, w) : derive(p, item, w)))) {
    if (problem.is_failure()) return false;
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
