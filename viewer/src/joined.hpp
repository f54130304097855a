// Text from its parts, for messages and generated lines.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tolvane::viewer {

/// The parts one after another. (GCC 12 at -O2 warns, wrongly, of
/// overlapping copies in `"..." + std::string(...)`; appending in turn
/// does not.)
///   joined({"`", name, "` ", why})
[[nodiscard]] inline std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace tolvane::viewer
