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

namespace tolvane {

/// A handle to a span owned by the front end. Ids 0 and 1 are reserved.
struct Span {
  u32 id = 0;

  static constexpr Span call_site() { return Span{0}; }
  static constexpr Span mixed_site() { return Span{1}; }
  friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
};

/// The first span id that a front end may give to an input token.
inline constexpr u32 first_input_span_id = 2;

/// Groups nested deeper than this are refused, in the input and the output,
/// so no walk over tokens can go deeper.
inline constexpr u32 max_nesting_depth = 256;

enum class Delimiter : u8 { Parenthesis = 0, Brace = 1, Bracket = 2, None = 3 };
enum class Spacing : u8 { Alone = 0, Joint = 1 };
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

/// Decodes and checks an input buffer (wire.hpp has the layout): unknown
/// tags, truncation, trailing bytes, span ids, invalid identifiers or
/// punctuation, empty literals, text that is not UTF-8 and nesting deeper
/// than max_nesting_depth are refused, never trusted.
[[nodiscard]] Rejection decode_tape(const u8* bytes, usize len, Tape& tape);

}  // namespace tolvane
