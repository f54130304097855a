// Textual form of an error value, used inside failure messages.
#include "tolvane/error.hpp"

namespace tolvane {

std::string to_text(const Error& error) {
  // The message escaped as a string literal's debug form: quotes, backslashes
  // and control characters escaped, everything else as it is.
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "Error(\"";
  for (char c : error.message) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\u{";
          if (u >> 4) out += hex[u >> 4];
          out += hex[u & 0xF];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += "\")";
  return out;
}

}  // namespace tolvane
