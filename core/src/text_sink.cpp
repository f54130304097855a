// The text rules that write, for front ends (tolvane/text_rules.hpp): what
// the core's own functions write into a String, handed to the front end's
// Sink. Not on the macro's path, so compiled with the unoptimised unit.
#include "text.hpp"

namespace tolvane {
namespace {

// Hands what a rule wrote to `out`.
bool put(wire::Sink out, const String& s) {
  return s.bytes.empty() || out.add(out.to, s.bytes.data(), s.bytes.size());
}

}  // namespace

bool wire::add_valid_utf8(Sink out, const char* data, usize size) {
  String s;
  return append_valid_utf8(s, Text(data, size)) && put(out, s);
}

StringValue wire::string_value(const char* repr, usize size, Sink out) {
  String s;
  const StringValue value = tolvane::string_value(Text(repr, size), s);
  if (value != StringValue::Read) return value;
  return put(out, s) ? value : StringValue::OutOfMemory;
}

bool wire::add_string_literal(Sink out, const char* data, usize size) {
  String s;
  return append_string_literal(s, Text(data, size)) && put(out, s);
}

}  // namespace tolvane
