// Source mode's marks inside a marked item: a comment line above a field or
// a variant that stands for one of the Error derive's helper attributes,
// which a build without the derive would not know there.
//   // tolvane: from          #[from] on the field below, or on the one
//   // tolvane: source        field of the variant below; #[source] so
//   // tolvane: transparent   #[error(transparent)] on the variant below
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tokens.hpp"

namespace tolvane::viewer {

/// How every field mark begins; the word after it names the attribute.
inline constexpr std::string_view field_mark_start = "// tolvane: ";

/// The helper attribute a word of a mark stands for, spanned by `span`:
/// `#[word]`, or `#[error(transparent)]` for `transparent`.
[[nodiscard]] TokenStream helper_attribute(std::string_view word, Span span);

/// Puts into `tokens`, a marked struct's or enum's as find_items gives
/// them, the attribute that each field mark stands for, before the field or
/// variant that starts on a line after it. `marks` are the marks' comments
/// in `file`, in order; each attribute gets a span of its mark, added to
/// `file`, so that the derive's errors point at the mark. The first mark that
/// names no attribute, or stands above no field or variant it can go on, is
/// an error at the mark, and `tokens` are then left incomplete.
[[nodiscard]] std::optional<LexError> put_field_marks(SourceFile& file,
                                                      std::span<const ByteRange> marks,
                                                      TokenStream& tokens);

}  // namespace tolvane::viewer
