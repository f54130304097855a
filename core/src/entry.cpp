// The derive's entry: decode, parse, derive, the compile-error form, encode;
// and the one place where a failure, returned from wherever it was found,
// becomes the failure result.
#include "entry.hpp"

#include "error.hpp"
#include "derive.hpp"
#include "encode.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

// The output tokens into `out`; false with the failure in `failure` (the
// failure result is made by the caller, once the derive's memory is free).
bool derive_tokens(const u8* input, usize len, Buf<u8>& out, Error& failure) {
  Tape tape;
  switch (decode_tape(input, len, tape)) {
    case Rejection::Accepted: break;
    case Rejection::Malformed: return fail(failure, wire::malformed_input_message);
    case Rejection::TooDeep: return fail(failure, wire::nesting_limit_message);
    case Rejection::OutOfMemory: return out_of_memory(failure);
  }
  Parser p(tape);
  Writer w(tape);
  // The output repeats much of the input around a fixed frame: room for
  // both at once saves the regrowths.
  if (!w.tokens.reserve(tape.tokens.size() * 2 + 256) || !p.refs.reserve(tape.tokens.size()))
    return out_of_memory(failure);
  Item item;
  const bool derived = parse_item(p, item) && derive(p, item, w);
  // The writer's failure came first when there are two: nothing is written
  // once the parser has a failure, which is returned at once.
  if (w.failed()) return fail(failure, w.failure);
  if (!derived) {
    if (p.error.is_failure()) {
      failure = static_cast<Error&&>(p.error);
      return false;
    }
    w.clear();
    append_compile_error(w, p.error);
    if (w.failed()) return fail(failure, w.failure);
  }
  return encode_result(w, out) || fail(failure, w.failure);
}

}  // namespace

bool fail(Error& error, Text message) {
  if (error.is_failure()) return false;
  error.problem = Problem::Failure;
  error.message.bytes.clear();
  if (!error.message.add(message)) error.problem = Problem::OutOfMemory;
  return false;
}

bool out_of_memory(Error& error) {
  if (!error.is_failure()) error.problem = Problem::OutOfMemory;
  return false;
}

bool derive_error(const u8* input, usize len, Buf<u8>& out) {
  Error failure;
  if (derive_tokens(input, len, out, failure)) return true;
  return encode_failure(failure.failure_text(), out);
}

}  // namespace tolvane
