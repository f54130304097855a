// The entry of the derives: decode, parse, derive, the compile-error form,
// encode; and the failure record, once the derive's memory is free.
#include "entry.hpp"

#include "derive.hpp"
#include "encode.hpp"
#include "invariant.hpp"
#include "problem.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {

bool derive_entry(Which which, const u8* input, usize len, Buf<u8>& out) {
  Problem problem;
  {
    Tape tape;
    const Rejection rejection = decode_tape(input, len, tape);
    Parser p(tape, problem);
    Writer w(tape, problem);
    Item item;
    // Once decoded, room for all at once saves the regrowths: the output
    // repeats much of the input around a fixed frame.
    if (rejection == Rejection::OutOfMemory) {
      out_of_memory(problem);
    } else if (rejection != Rejection::Accepted) {
      fail(problem,
           rejection == Rejection::TooDeep ? Text(wire::nesting_limit_message)
                                           : Text(wire::malformed_input_message),
           {});
    } else if (!w.tokens.reserve(tape.tokens.size() * 2 + 256) ||
               !p.refs.reserve(tape.tokens.size())) {
      out_of_memory(problem);
    } else if (!(parse_item(p, item) && derive(p, item, w, which == Which::Error)) &&
               !problem.is_failure()) {
      // An error: `:: core :: compile_error ! { "message" }` with its spans.
      TOLVANE_ASSERT(problem.kind == ProblemKind::Error);
      w.clear();
      w.text(":: core :: compile_error !", problem.range.first);
      w.open_group(Delimiter::Brace, problem.range.last);
      w.string_literal(problem.message.text(), problem.range.last);
      w.close_group();
    }
    if (!problem.is_failure() && encode_result(w, out)) return true;
  }
  // The failure record, once the derive's memory is free.
  TOLVANE_ASSERT(problem.is_failure());
  return encode_failure(problem, out);
}

}  // namespace tolvane
