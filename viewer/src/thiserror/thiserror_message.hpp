// One thiserror message, `#[error("...", ARGS)]`, as tolvane's derive reads
// it: the format string with every placeholder naming the field it prints
// (`{0}`, `{path}`, `{0:>8}`), and the way to write it on the variant: a
// `///` line where one spells it, else `#[tolvane("...")]`.
//
// thiserror prints `{N}` as the field N and `{name}` as the field or the
// named argument `name`; a `{}` takes the next argument after the string.
// An argument that is a field (`.0`, `.path`, `name = .path`) becomes that
// field's placeholder with the same format spec, which prints the same
// text; any other argument is an expression tolvane cannot take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.hpp"

namespace tolvane::viewer {

/// A field of the variant or struct whose message it is: `0`, `1`, ... or
/// its name, and whether thiserror would show it through `Path::display`
/// (a `Path` or `PathBuf`, which tolvane cannot print).
struct MessageField {
  std::string name;
  bool path = false;
};

/// A field a placeholder prints, and the trait it prints with: `Display`
/// for no trait letter in its format spec (`{0}`, `{0:>8}`), `Debug` for
/// `{0:?}`, `LowerHex` for `{0:x}`, ...
struct PlaceholderUse {
  std::string field;
  std::string_view trait;
};

/// A message moved: the format string's value, a string literal whose
/// value it is (the one written where the value is unchanged), and what its
/// placeholders print.
struct MovedMessage {
  std::string value;
  std::string literal;
  std::vector<PlaceholderUse> printed;
};

/// Why a message cannot move: the reason, and the tokens [first, last) of
/// the arguments it names (an expression), which the report quotes.
struct Refusal {
  std::string why;
  std::size_t first = 0;
  std::size_t last = 0;
};

/// The message of `arguments`, the stream inside `error(...)`: a string
/// literal, then `, ARG` for each argument. Nothing, with `refusal` set,
/// when tolvane cannot print the same.
[[nodiscard]] std::optional<MovedMessage> move_message(const TokenStream& arguments,
                                                       const std::vector<MessageField>& fields,
                                                       Refusal& refusal);

/// Whether a `///` line gives exactly `value` as tolvane reads it, and reads
/// as the message: one line of visible text, with no blank at either end and
/// no `*` (which the reading drops), `/` or `!` (which read as another kind
/// of comment) at its start.
[[nodiscard]] bool doc_line_spells(std::string_view value);

}  // namespace tolvane::viewer
