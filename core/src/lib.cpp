// The derive's entry: decode, parse, derive, the compile-error form, encode;
// and the one place that turns every exception into a failure message.
#include "tolvane/lib.hpp"

#include "tolvane/error.hpp"
#include "tolvane/expand.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

void derive_tokens(const u8* input, std::size_t len, Buf<u8>& out) {
  Tape tape;
  switch (decode_tape(input, len, tape)) {
    case Rejection::Accepted: break;
    case Rejection::Malformed: fail(wire::malformed_input_message);
    case Rejection::TooDeep: fail(wire::nesting_limit_message);
  }
  Parser p(tape);
  Writer w(tape);
  // The output repeats much of the input around a fixed frame: room for
  // both at once saves the regrowths.
  w.tokens.reserve(tape.tokens.size() * 2 + 256);
  p.refs.reserve(tape.tokens.size());
  Item item;
  if (!parse_item(p, item) || !derive(p, item, w)) {
    w.clear();
    append_compile_error(w, p.error);
  }
  encode_result(w, out);
}

}  // namespace

void fail(Text message) {
  Failure f;
  f.message.add(message);
  throw f;
}

void derive_error(const u8* input, std::size_t len, Buf<u8>& out) {
  try {
    derive_tokens(input, len, out);
  } catch (const Failure& f) {
    encode_failure(f.message.text(), out);
  } catch (const std::bad_alloc&) {
    encode_failure("tolvane internal error: out of memory", out);
  } catch (...) {
    encode_failure("tolvane internal error: unknown exception", out);
  }
}

}  // namespace tolvane
