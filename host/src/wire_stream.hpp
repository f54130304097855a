// The stream codec under host/src/wire.cpp, for the two directions of the
// wire that live apart from it: the core's, which the tests and fuzzers
// check the core against (tests/support/wire_oracle.cpp). Internal to the
// host library and that test support; front ends use tolvane/host/wire.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/host/token.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host::wire {

// Whether an encoder may write text runs: the result may, the input (which
// the bridge encodes token by token) never has them.
enum class TextRuns : std::uint8_t { No, Yes };

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t v);
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v);
/// A length or count; throws Failure past what the layout can hold.
void put_len(std::vector<std::uint8_t>& out, std::size_t n);
void put_text(std::vector<std::uint8_t>& out, std::string_view text);
void put_magic(std::vector<std::uint8_t>& out);
/// Writes `root` and everything nested in it, with text runs if `runs`
/// says so; throws Failure(nesting_limit_message) past the nesting limit.
void put_stream(std::vector<std::uint8_t>& out, const TokenStream& root, TextRuns runs);

/// `text` with U+FFFD in place of every ill-formed UTF-8 sequence.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);

/// Reads the layout's integers and texts from a buffer, refusing to read
/// past its end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool at_end() const { return pos_ == bytes_.size(); }
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }

  [[nodiscard]] bool take_u8(std::uint8_t& v) {
    if (remaining() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }

  [[nodiscard]] bool take_u32(std::uint32_t& v) {
    if (remaining() < 4) return false;
    v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(k)];
    pos_ += 4;
    return true;
  }

  [[nodiscard]] bool take_text(std::string& text) {
    std::uint32_t len = 0;
    if (!take_u32(len) || remaining() < len) return false;
    const auto* first = bytes_.data() + pos_;
    text.assign(first, first + len);
    pos_ += len;
    return true;
  }

  [[nodiscard]] bool take_magic() {
    for (char c : magic) {
      std::uint8_t b = 0;
      if (!take_u8(b) || b != static_cast<std::uint8_t>(c)) return false;
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

/// Reads one stream and everything nested in it, span ids below
/// `span_count`; on refusal, `why` says why.
[[nodiscard]] std::optional<TokenStream> take_stream(Reader& in, std::uint32_t span_count, TextRuns runs,
                                                     Rejection& why);

/// Nothing, after saying why in `why` (if given).
template <class T>
std::optional<T> reject(Rejection reason, Rejection* why) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

}  // namespace tolvane::host::wire
