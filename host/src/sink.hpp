// A std::string as the Sink that the core's text rules (tolvane/text_rules.hpp)
// write into.
#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "tolvane/text_rules.hpp"

namespace tolvane::host {

/// Appends to `out`. The rules are the core's code, built without
/// exceptions, so none may pass through them: running out of memory is
/// false there, and the caller throws std::bad_alloc once the rule returns.
inline tolvane::wire::Sink sink(std::string& out) {
  return {&out, [](void* to, const char* data, std::size_t size) {
            try {
              static_cast<std::string*>(to)->append(data, size);
              return true;
            } catch (const std::bad_alloc&) {
              return false;
            }
          }};
}

}  // namespace tolvane::host
