// Fuzz target: arbitrary text through the move from thiserror of one file
// (move_text, the part of --from-thiserror that reads and writes nothing).
// The first byte picks whether the crate imports thiserror's macros.
//
// Checked: text left as it was is the input, byte for byte, and a file that
// cannot be used is left so; the dry run makes the same text as the run,
// and prints a diff exactly when that changes the file; what the run makes
// is Rust tokens, the same tokens as the input outside attributes and use
// items (all an edit touches is an attribute, a derive entry or a use
// line); and moved again, it changes no more, with the same status (the
// same types stay).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exit_status.hpp"
#include "thiserror/from_thiserror.hpp"
#include "invariants.hpp"
#include "tokens.hpp"
#include "tolvane/host/lex.hpp"

using namespace tolvane::viewer;
namespace fuzz = tolvane::host::fuzz;

namespace {

constexpr ExitStatus unusable = ExitStatus::Usage;

// The tokens of `s` in token notation, attributes and use items left out.
// Recursive over groups: the lexer bounds their depth.
void append_outside(const TokenStream& s, std::string& out) {
  for (std::size_t i = 0; i < s.size();) {
    if (is_attribute(s, i, false)) {
      i += 2;
    } else if (is_attribute(s, i, true)) {
      i += 3;
    } else if (is_ident(s, i, "use")) {
      while (i < s.size() && !is_punct(s, i, ';')) ++i;
      ++i;
    } else if (const Group* g = group_at(s, i)) {
      out += "( ";
      append_outside(g->stream, out);
      out += ") ";
      ++i;
    } else {
      out += to_string(s[i]) + ' ';
      ++i;
    }
  }
}

// The tokens of `text` outside attributes and use items; nothing when it
// is not Rust tokens.
std::optional<std::string> outside(std::string_view text) {
  SourceFile file = make_source_file("fuzz.rs", std::string(text));
  const Lexed lexed = lex(file);
  if (lexed.error) return std::nullopt;
  std::string out;
  append_outside(lexed.tokens, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool macro_use = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const SourceUpdate moved = move_text("fuzz.rs", input, SourceAction::Write, macro_use);
  const SourceUpdate checked = move_text("fuzz.rs", input, SourceAction::Check, macro_use);

  fuzz::require(moved.changed == (moved.text != input), "changed says otherwise than the text");
  fuzz::require(moved.status != unusable || !moved.changed, "an unusable file changed");
  fuzz::require(checked.text == moved.text && checked.changed == moved.changed &&
                    checked.status == moved.status,
                "the dry run made another text than the run");
  fuzz::require(checked.changed == !checked.report.empty(),
                "the dry run's diff and its change disagree");
  if (!moved.changed) return 0;
  const auto before = outside(input);
  const auto after = outside(moved.text);
  fuzz::require(before.has_value(), "a file that is no Rust tokens changed");
  fuzz::require(after.has_value(), "the move made text that is no Rust tokens");
  fuzz::require(*before == *after, "the move changed tokens outside attributes and use items");

  const SourceUpdate again = move_text("fuzz.rs", moved.text, SourceAction::Write, macro_use);
  fuzz::require(!again.changed, "a second move changed the text");
  fuzz::require(again.status == moved.status, "a second move kept other types");
  return 0;
}
