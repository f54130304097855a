// Attribute reader: where a message comes from (`#[tolvane("...")]` first,
// then the doc comments), how doc text is cleaned and joined, and the two
// switches that change the reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/error.hpp"
#include "tolvane/message.hpp"
#include "tolvane/syntax.hpp"

namespace tolvane {

inline constexpr std::string_view tolvane_argument_failure =
    "#[tolvane(\"foo\")] must contain string arguments";
inline constexpr std::string_view doc_form_failure = "not implemented";
inline constexpr std::string_view paragraph_failure =
    "Paragraph breaks in multi-line doc comments are disabled by default by tolvane. Please "
    "consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] "
    "attribute to your type next to the derive";
inline constexpr std::string_view missing_enum_doc_failure =
    "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please remove the "
    "attribute or add a doc comment to the enum itself.";

/// The reader of one derived item, with the switches found on the item.
struct AttrsHelper {
  bool ignore_extra_doc_attributes = false;
  bool prefix_enum_doc_attributes = false;

  /// Reads the switches from the item's own attributes.
  static AttrsHelper make(const std::vector<Attribute>& attrs);

  /// The message of one struct, enum or variant: none when `attrs` hold
  /// neither a `tolvane` nor a doc attribute. Throws Failure on misuse.
  [[nodiscard]] Result<std::optional<Display>> display(const std::vector<Attribute>& attrs) const;

  /// The variant's message, with the enum's in front of it when the prefix
  /// switch is set. Throws Failure on misuse.
  [[nodiscard]] Result<std::optional<VariantDisplay>> display_with_input(
      const std::vector<Attribute>& enum_attrs, const std::vector<Attribute>& variant_attrs) const;
};

/// The text one doc value contributes: each line trimmed of white space and
/// leading `*`s, lines joined by line feeds, the whole trimmed.
[[nodiscard]] std::string clean_doc_text(std::string_view value);

}  // namespace tolvane
