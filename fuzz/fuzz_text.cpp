// Fuzz target: arbitrary text through the viewer's road, lexer then derive.
//
// Checked: a lexical error has a message and an offset inside the text;
// lexed tokens are all ones the bridge could send (they survive the wire),
// their span ids index the file's table and cover bytes of the text; the
// derive's outcome has its one allowed shape, its ids map back too, and no
// joint punctuation copied from the text meets a punctuation it did not touch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "invariants.hpp"
#include "tolvane/host/lex.hpp"
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

using namespace tolvane::host;

namespace {

// A derived span is checked where it is located and where it resolves.
void check_range(const SourceFile& file, Span span) {
  if (span.id < first_input_span_id) return;
  const auto range = range_of(file, span);
  fuzz::require(range.has_value(), "a span id the file did not hand out");
  fuzz::require(range->begin < range->end && range->end <= file.text.size(),
                "a span outside the text");
}

void check_ranges(const SourceFile& file, const TokenStream& root, const Outcome* outcome = nullptr) {
  if (outcome != nullptr) {
    for (const DerivedSpan& d : outcome->derived) {
      check_range(file, d.located);
      check_range(file, d.resolved);
    }
  }
  fuzz::all_trees(root, [&](const TokenStream& s, std::size_t i) {
    check_range(file, outcome != nullptr ? outcome->located(span_of(s[i])) : span_of(s[i]));
    return true;
  });
}

// Whether `a` joint with `b` starts one of Rust's multi-character operators.
bool glues(char a, char b) {
  static constexpr std::string_view pairs[] = {"::", "->", "<-", "=>", "==", "!=", "<=", ">=", "&&",
                                               "||", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=",
                                               "<<", ">>", ".."};
  for (std::string_view pair : pairs)
    if (pair[0] == a && pair[1] == b) return true;
  return false;
}

// A joint punctuation copied from the source glues, in the compiler's eyes,
// to the punctuation after it; a new operator may only come from the source
// itself, or `A:,` comes out as `A : :: core`, read as `A :: : core`.
void check_joints(const SourceFile& file, const TokenStream& root) {
  fuzz::all_trees(root, [&](const TokenStream& s, std::size_t i) {
    const auto* p = std::get_if<Punct>(&s[i]);
    if (p == nullptr || p->spacing != Spacing::Joint || i + 1 == s.size()) return true;
    const auto* next = std::get_if<Punct>(&s[i + 1]);
    const auto here = range_of(file, p->span);
    // Pairs the derive makes (`::` of compile_error! at an error's span)
    // share one span; only a copy is that one character of the source.
    if (next == nullptr || !here || next->span == p->span || here->end != here->begin + 1 ||
        file.text[here->begin] != p->ch || !glues(p->ch, next->ch))
      return true;
    const auto after = range_of(file, next->span);
    fuzz::require(after && after->begin == here->end, "a copied joint punctuation glued to a new one");
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SourceFile file = make_source_file("fuzz.rs", std::string(reinterpret_cast<const char*>(data), size));
  const Lexed lexed = lex(file);
  if (lexed.error) {
    fuzz::require(lexed.tokens.empty(), "a lexical error came with tokens");
    fuzz::require(!lexed.error->message.empty(), "an empty lexical error");
    fuzz::require(fuzz::is_utf8(lexed.error->message), "a lexical error that is not UTF-8");
    fuzz::require(lexed.error->offset <= file.text.size(), "a lexical error past the end");
    const Position at = position_of(file, lexed.error->offset);
    fuzz::require(at.line >= 1 && at.line <= file.line_starts.size(), "an error on no line");
    return 0;
  }
  const auto span_count = static_cast<std::uint32_t>(first_input_span_id + file.spans.size());
  check_ranges(file, lexed.tokens);
  const std::vector<std::uint8_t> bytes = wire::encode_input(lexed.tokens, span_count);
  fuzz::require(wire::decode_input(bytes).has_value(), "the lexer made a tree the decoder refuses");
  for (const Derive derive : {Derive::Display, Derive::Error}) {
    const Outcome outcome = fuzz::derive_at_abi(bytes, span_count, derive);
    fuzz::check_shape(outcome, lexed.tokens);
    if (!outcome.failure) {
      check_ranges(file, outcome.tokens, &outcome);
      check_joints(file, outcome.tokens);
    }
  }
  return 0;
}
