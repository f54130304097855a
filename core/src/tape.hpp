// The token tape: the input buffer decoded once into one flat array of plain
// tokens, in the order the trees are written. A group is followed by its
// contents and an End entry with the same delimiter; the group's `end` is
// the index of that entry, so stepping over a group is one jump. Texts (identifiers, literals) stay
// in the input buffer: a token holds the offset and length of its text.
//
// Not a parser (syntax.hpp reads items off the tape) and not a writer
// (writer.hpp builds the result).
#pragma once

#include "buffer.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {

/// A handle to a span owned by the front end. Ids 0 and 1 are reserved.
struct Span {
  u32 id = 0;

  static constexpr Span call_site() { return Span{wire::call_site_span_id}; }
  static constexpr Span mixed_site() { return Span{wire::mixed_site_span_id}; }
  friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
};

using wire::first_input_span_id;
using wire::max_nesting_depth;

enum class Delimiter : u8 {
  Parenthesis = wire::delimiter_parenthesis,
  Brace = wire::delimiter_brace,
  Bracket = wire::delimiter_bracket,
  None = wire::delimiter_none,
};
enum class Spacing : u8 { Alone = wire::spacing_alone, Joint = wire::spacing_joint };
enum class Kind : u8 { Group, Ident, Punct, Literal, End };

/// One entry of the tape.
struct Token {
  Kind kind = Kind::End;
  char ch = 0;                           // Punct
  Spacing spacing = Spacing::Alone;      // Punct
  Delimiter delimiter = Delimiter::None; // Group, and the End entry after it
  Span span;
  u32 text = 0;  // Ident, Literal: offset of the text in the input buffer
  u32 len = 0;   // ... and its length
  u32 end = 0;   // Group: the index of its End entry
};

/// A decoded input: the tokens, the buffer their texts live in, and the
/// span count the front end declared. The last entry is the End of the
/// outermost stream.
struct Tape {
  const char* source = nullptr;
  u32 span_count = 0;
  Buf<Token> tokens;

  [[nodiscard]] const Token& operator[](u32 i) const { return tokens[i]; }
  [[nodiscard]] Text text(const Token& t) const { return {source + t.text, t.len}; }
  [[nodiscard]] Text text(u32 i) const { return text(tokens[i]); }
};

/// Why an input buffer was refused (OutOfMemory: it was not, but there was
/// no room to decode it).
enum class Rejection : u8 { Accepted, Malformed, TooDeep, OutOfMemory };

/// Decodes and checks an input buffer (tolvane/wire.hpp has the layout and
/// what a decoder refuses): nothing in it is trusted.
[[nodiscard]] Rejection decode_tape(const u8* bytes, usize len, Tape& tape);

}  // namespace tolvane
