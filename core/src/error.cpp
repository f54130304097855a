// Textual form of an error value, used inside failure messages.
#include "tolvane/error.hpp"

namespace tolvane {

std::string to_text(const Error& error) {
  // The message as a string literal writes it: quotes, backslashes and
  // control characters escaped, everything else as it is.
  std::string out = "Error(";
  out += Literal::string(error.message, Span::call_site()).repr;
  out += ')';
  return out;
}

}  // namespace tolvane
