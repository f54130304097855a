// The output: tokens appended in the order they print, then encoded once
// into the result buffer.
//
// Generators write fixed parts as templates in token notation, so they read
// like the code they produce, and so that the tokens are data, not code:
//
//   w.text("impl");  append_generics(w, ...);
//   w.text(":: core :: fmt :: Display for $", item.ident);
//
// A template is a string constant (NUL-terminated) of tokens separated by blanks: a word is an identifier, a run of
// punctuation is one token per character, all joint but the last (`::`,
// `->`), a `'` joint with the word after it (`'static`), `(`, `[` and `{`
// open a group that a later `)`, `]` or `}` closes (in the same template or
// a later one), and `"..."` is a string literal written as it stands. Every
// token is at the template's span (the call site unless given), but a word
// written `@word` is at the mixed site. A `$` copies the next tree handed to
// the template, a TreeRef. Input trees are copied from the tape by index,
// with everything inside them; new identifiers and literals go to an arena.
//
// Writing cannot fail where it is called: a write that runs out of memory
// makes the derive's problem a failure, every later write is a no-op, and
// whoever owns the writer checks once, at the end, so generators read as
// straight lines.
#pragma once

#include "syntax.hpp"
#include "tape.hpp"

namespace tolvane {

/// One output token, a token as on the tape (a group is followed by its
/// contents and an End entry, `end` the index of that entry among the
/// output's), whose text is either stable bytes (the input buffer, a
/// template) at `stable`, or at offset `text` in the writer's arena, which
/// may move while it grows (encode_result, once the writing is done, points
/// `stable` at the arena's bytes).
struct OutToken : Token {
  const char* stable = nullptr;
};

struct Writer {
  Writer(const Tape& t, Problem& sink) : tape(t), problem(sink) {}

  const Tape& tape;
  /// The derive's, shared with the parser: once it is a failure, the tokens
  /// are incomplete and only the failure counts.
  Problem& problem;
  Buf<OutToken> tokens;
  String arena;
  Buf<u32> open;  // the groups not yet closed
  /// Spans located at one span and resolved at another, as pairs of ids;
  /// the k-th has the id span_count + k (tolvane/wire.hpp).
  Buf<u32> derived;

  [[nodiscard]] TOLVANE_ALWAYS_INLINE bool failed() const { return problem.is_failure(); }
  /// Makes the problem the failure `message`, at no node of the input,
  /// unless it is a failure already.
  void fail(Text message);
  /// Makes the problem the out-of-memory failure, unless it is a failure
  /// already.
  void out_of_memory();

  /// A span at the place of `located` that resolves names as `resolved`
  /// (`located` itself when the input's span count leaves no room for
  /// another id).
  [[nodiscard]] Span located_resolved(Span located, Span resolved);

  /// Appends a template's tokens, at the call site or at `span`; each `$`
  /// copies the next of `a` and `b`.
  void text(const char* tmpl);
  void text(const char* tmpl, TreeRef a, TreeRef b = TreeRef(none));
  void text(const char* tmpl, Span span);
  /// Copies the tape's tree at `ref`.
  void copy(TreeRef ref);
  /// Copies every tree of a piece.
  void copy(const Parser& p, const Piece& piece);
  /// A new token at the end, all but its kind and span zero; null, the
  /// writer failed, when it has failed already or there is no room.
  [[nodiscard]] OutToken* add(Kind kind, Span span);
  void ident(Text name, Span span);
  void punct(char ch, Spacing spacing, Span span);
  /// A new ordinary string literal whose value is `value`.
  void string_literal(Text value, Span span);
  void open_group(Delimiter delimiter, Span span);
  void close_group();
  /// Forgets everything written (an error replaces the output); a failure
  /// stays.
  void clear();
};

}  // namespace tolvane
