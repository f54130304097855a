// tolvane/detail/text_writing.hpp: the core's text rules that write, handed
// out of the core's own String.
#include "tolvane/detail/text_writing.hpp"

#include "../src/text.hpp"

namespace tolvane::detail {
namespace {

void hand_over(String& s, Written& out) {
  // The size is read before take() gives the block away; from then on the caller owns it through
  // `out`.
  out.size = s.bytes.size();
  out.data = s.bytes.take();
}

}  // namespace

// On false `out` keeps what it held, because the hand-over comes only after the whole append
// succeeded.
bool valid_utf8(const char* text, usize size, Written& out) {
  String s;
  if (!append_valid_utf8(s, Text(text, size))) return false;
  hand_over(s, out);
  return true;
}

// Callers must test the returned value, not `out.data`: the literal `""` is Read, yet has size 0
// and null data.
wire::StringValue string_value(const char* repr, usize size, Written& out) {
  String s;
  const wire::StringValue value = tolvane::string_value(Text(repr, size), s);
  if (value == wire::StringValue::Read) hand_over(s, out);
  return value;
}

bool string_literal(const char* value, usize size, Written& out) {
  String s;
  if (!append_string_literal(s, Text(value, size))) return false;
  hand_over(s, out);
  return true;
}

}  // namespace tolvane::detail
