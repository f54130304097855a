// The one exception of the host library: a token tree that no wire can carry
// (an invalid identifier made by hand, nesting past the limit, a stream too
// large for the buffer's lengths). run_derive turns it into the failure the
// core would give; everywhere else it is a bug of the caller.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tolvane::host {

/// What a host operation refused, in words fit for a failure message.
class Failure : public std::exception {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace tolvane::host
