// The viewer's exit statuses, ordered by gravity: a run over several files
// exits with the gravest. Expanding, source mode and the move from
// thiserror give them the same meanings.
#pragma once

#include <cstdint>

namespace tolvane::viewer {

enum class ExitStatus : std::uint8_t {
  /// Every item expanded, every block up to date, every type moved.
  Ok = 0,
  /// An item left undone: it ended in an error or the derive failed, its
  /// block differs (--check), or the type stays on thiserror.
  ItemsLeft = 1,
  /// A usage problem, a file or folder that cannot be read or written, or
  /// source text that is not valid Rust tokens.
  Usage = 2,
};

/// The graver of two statuses.
[[nodiscard]] constexpr ExitStatus gravest(ExitStatus a, ExitStatus b) { return a < b ? b : a; }

/// Takes `status` into `run` when it is graver.
constexpr void add_status(ExitStatus& run, ExitStatus status) { run = gravest(run, status); }

}  // namespace tolvane::viewer
