// How source mode replaces a user's file: the new text written beside it,
// under a name no other file has, flushed to the disk, then renamed over it
// only if the file is still the one read, as it was read. A reader sees the
// old text or the new, never part of one; a failure, a refusal or a signal
// that ends the run leaves the file as it was, and nothing beside it.
// Errors are reported to standard error as `NAME: error: ...`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/inputs.hpp"

namespace tolvane::viewer {

/// What replace_file did.
enum class Replaced : std::uint8_t {
  Written,
  AlreadyThere,  // the file held `text` already: another run wrote it
  Failed,        // reported; the file left as it is
};

/// Replaces the file at `path`, read as `was` (read_to_replace), with `text`. Through a link,
/// the file it names; that file keeps its owner and permissions. Refused,
/// the file left as it is: a file this user may not write, one with other
/// hard links (which a new file would split from it), one whose owner
/// cannot be kept, and one that is no longer what `was` says (another
/// program changed it since, or changed it back: size, modification time
/// and content are compared just before the rename).
[[nodiscard]] Replaced replace_file(const std::string& path, const FileText& was,
                                    std::string_view text);

}  // namespace tolvane::viewer
