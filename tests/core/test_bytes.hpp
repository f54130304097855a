// Test helper: wire buffers written by hand, field by field.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvane::host::test {

/// A buffer written by hand, field by field, in the wire's byte order.
struct Bytes {
  std::vector<std::uint8_t> v;

  Bytes& raw(std::string_view s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& u8(std::uint8_t b) {
    v.push_back(b);
    return *this;
  }
  Bytes& u32(std::uint32_t n) {
    for (int shift = 0; shift < 32; shift += 8) v.push_back(static_cast<std::uint8_t>(n >> shift));
    return *this;
  }
  Bytes& text(std::string_view s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
  Bytes& tree(std::uint8_t tag, std::uint32_t span) { return u8(tag).u32(span); }
};

}  // namespace tolvane::host::test
