// The core's text rules that write, for the host library (text_sink.hpp).
// The core's code runs without exceptions and says false when memory runs
// out; that becomes std::bad_alloc here, once the core has returned.
#include "text_sink.hpp"

#include <new>

#include "text.hpp"  // the core's own, from core/src

namespace tolvane::host {
namespace {

void put(std::string& out, const String& s) {
  const Text t = s.text();
  if (t.size != 0) out.append(t.data, t.size);
}

}  // namespace

void add_valid_utf8(std::string& out, std::string_view text) {
  String s;
  if (!tolvane::append_valid_utf8(s, Text(text.data(), text.size()))) throw std::bad_alloc();
  put(out, s);
}

::tolvane::wire::StringValue add_string_value(std::string& out, std::string_view repr) {
  String s;
  const ::tolvane::wire::StringValue value = tolvane::string_value(Text(repr.data(), repr.size()), s);
  if (value == ::tolvane::wire::StringValue::OutOfMemory) throw std::bad_alloc();
  if (value == ::tolvane::wire::StringValue::Read) put(out, s);
  return value;
}

void add_string_literal(std::string& out, std::string_view value) {
  String s;
  if (!tolvane::append_string_literal(s, Text(value.data(), value.size()))) throw std::bad_alloc();
  put(out, s);
}

}  // namespace tolvane::host
