// Errors and failures, the two ways a problem leaves the derive.
//
// An Error is a value: one message pointing at the user's syntax, returned up
// the call chain unchanged and printed as a `compile_error!` invocation.
// A Failure is misuse: thrown where it is found, caught only at the entry
// (run_derive), and reported by the compiler as the derive's failure message.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <variant>

#include "tolvane/token.hpp"

namespace tolvane {

/// One message with the span range it points at.
struct Error {
  std::string message;
  Span start;
  Span end;
};

/// The textual form of an error: `Error("abc")`, the message escaped as in a
/// string literal.
[[nodiscard]] std::string to_text(const Error& error);

/// Either a value or the one error that stopped its computation.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}      // NOLINT: implicit by design

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  [[nodiscard]] const Error& error() const { return std::get<1>(state_); }
  [[nodiscard]] Error&& take_error() { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

/// Misuse of the derive; its message is shown to the user word for word.
class Failure : public std::exception {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace tolvane
