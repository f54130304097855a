// The viewer's exit statuses, ordered by gravity: a run over several files
// exits with the gravest. Expanding, source mode and the move from
// thiserror give them the same meanings.
#pragma once

namespace tolvane::viewer {

/// Every item expanded, every block up to date, every type moved.
inline constexpr int exit_ok = 0;
/// An item left undone: it ended in an error or the derive failed, its
/// block differs (--check), or the type stays on thiserror.
inline constexpr int exit_items_left = 1;
/// A usage problem, a file or folder that cannot be read or written, or
/// source text that is not valid Rust tokens.
inline constexpr int exit_usage = 2;

}  // namespace tolvane::viewer
