// The core's text rules that write, for the host library (text_sink.hpp),
// through tolvane/detail/text_writing.hpp. The core's code runs without
// exceptions and says false when memory runs out; that becomes
// std::bad_alloc here, once the core has returned.
#include "text_sink.hpp"

#include <cstdlib>
#include <new>

#include "tolvane/detail/text_writing.hpp"

namespace tolvane::host {
namespace {

namespace detail = ::tolvane::detail;

// Appends what the core wrote, and frees its block.
void put(std::string& out, const detail::Written& written) {
  if (written.size != 0) out.append(written.data, written.size);
  std::free(written.data);
}

}  // namespace

void add_valid_utf8(std::string& out, std::string_view text) {
  detail::Written written;
  if (!detail::valid_utf8(text.data(), text.size(), written)) throw std::bad_alloc();
  put(out, written);
}

::tolvane::wire::StringValue add_string_value(std::string& out, std::string_view repr) {
  detail::Written written;
  const ::tolvane::wire::StringValue value = detail::string_value(repr.data(), repr.size(), written);
  if (value == ::tolvane::wire::StringValue::OutOfMemory) throw std::bad_alloc();
  if (value == ::tolvane::wire::StringValue::Read) put(out, written);
  return value;
}

void add_string_literal(std::string& out, std::string_view value) {
  detail::Written written;
  if (!detail::string_literal(value.data(), value.size(), written)) throw std::bad_alloc();
  put(out, written);
}

}  // namespace tolvane::host
