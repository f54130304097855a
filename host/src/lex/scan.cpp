// Scanner: one raw token at a time, by looking at its first characters.
#include "scan.hpp"

#include "tolvane/host/lex.hpp"

namespace tolvane::host::lexer {
namespace {

// Digits and `_`; true when at least one digit was seen.
bool eat_digits(Cursor& c, bool hex) {
  // An `_` is eaten without counting as a digit, so `0x_` still ends with empty_digits set.
  bool seen = false;
  for (;;) {
    const char32_t ch = c.first();
    if (ch == U'_') {
      c.bump();
    } else if (hex ? is_ascii_hex_digit(ch) : is_ascii_digit(ch)) {
      seen = true;
      c.bump();
    } else {
      return seen;
    }
  }
}

// After `e` or `E`: an optional sign, then digits.
bool eat_exponent(Cursor& c) {
  if (c.first() == U'-' || c.first() == U'+') c.bump();
  return eat_digits(c, false);
}

// The offset is recorded before looking for a suffix, so a literal without one gets a suffix_start
// equal to its own length. One identifier at most is taken: in `1u8` the offset is 1 and `u8` is
// eaten.
void eat_suffix(Cursor& c, RawToken& t) {
  t.suffix_start = c.token_len();
  if (is_id_start(c.first())) {
    c.bump();
    c.eat_while(is_id_continue);
  }
}

RawToken literal(LitKind kind) {
  RawToken t;
  t.kind = RawKind::Literal;
  t.lit = kind;
  return t;
}

// The first digit is eaten.
RawToken number(Cursor& c, char32_t first_digit) {
  RawToken t = literal(LitKind::Int);
  bool done = false;
  if (first_digit == U'0') {
    switch (c.first()) {
      case U'b': t.base = 2; break;
      case U'o': t.base = 8; break;
      case U'x': t.base = 16; break;
      // Nothing is eaten here: the fraction and exponent code below handles `0.5` and `0e3` just
      // as it handles `1.5`.
      case U'.': case U'e': case U'E': break;
      default:
        if (is_ascii_digit(c.first()) || c.first() == U'_') {
          eat_digits(c, false);
        } else {
          done = true;  // a lone `0`
        }
    }
    if (t.base != 10) {
      // Eats the base letter. For base 2 and 8 all decimal digits are then read, so `0b12` stays
      // one token and check_number can point at the `2`.
      c.bump();
      t.empty_digits = !eat_digits(c, t.base == 16);
    }
  } else {
    eat_digits(c, false);
  }
  // Numbers with a base come through here too: `0b1e3` becomes a Float with base 2, which
  // check_number rejects. In `0x1e3` the `e` has already been eaten as a hex digit.
  if (!done) {
    // `1.foo()` and `1..2` keep `1` an integer.
    if (c.first() == U'.' && c.second() != U'.' && !is_id_start(c.second())) {
      c.bump();
      t.lit = LitKind::Float;
      // `1.` with no digit after it is already a complete float, and an exponent is looked for
      // only after fraction digits.
      if (is_ascii_digit(c.first())) {
        eat_digits(c, false);
        if (c.first() == U'e' || c.first() == U'E') {
          c.bump();
          t.empty_exponent = !eat_exponent(c);
        }
      }
    } else if (c.first() == U'e' || c.first() == U'E') {
      c.bump();
      t.lit = LitKind::Float;
      t.empty_exponent = !eat_exponent(c);
    }
  }
  eat_suffix(c, t);
  return t;
}

// After the opening `'`: up to and including the closing one.
bool single_quoted(Cursor& c) {
  // This takes `'a'`, and also `'''`, whose middle quote the loop below would take for the closing
  // one. A `\` is left to the loop, because in `'\''` the second quote is escaped.
  if (c.second() == U'\'' && c.first() != U'\\') {
    c.bump();
    c.bump();
    return true;
  }
  for (;;) {
    const char32_t ch = c.first();
    if (ch == U'\'') {
      c.bump();
      return true;
    }
    // A line break not closed at once means the quote was never a character.
    if (c.is_eof() || (ch == U'\n' && c.second() != U'\'')) return false;
    c.bump();
    // The character after a `\` is skipped unseen, so an escaped quote or backslash cannot end the
    // literal.
    if (ch == U'\\' && !c.is_eof()) c.bump();
  }
}

// After the opening `"`: up to and including the closing one.
bool double_quoted(Cursor& c) {
  while (!c.is_eof()) {
    const char32_t ch = c.bump();
    if (ch == U'"') return true;
    if (ch == U'\\' && !c.is_eof()) c.bump();
  }
  return false;
}

// At the `#`s or `"` after the prefix (`r`, `br`, `cr`).
RawToken raw_string(Cursor& c, LitKind kind) {
  RawToken t = literal(kind);
  while (c.first() == U'#') {
    c.bump();
    ++t.hashes;
  }
  if (c.first() != U'"') {
    // The token ends after the `#`s, without a body or a suffix; check_literal must report it
    // before it computes where a body would be.
    t.bad_raw_delimiter = true;
    return t;
  }
  c.bump();
  // Assumed until a `"` is followed by as many `#`s as were opened. In `r##"a"#b"##` the first
  // inner quote has only one `#` after it, so the body goes on.
  t.unterminated = true;
  while (!c.is_eof()) {
    if (c.bump() != U'"') continue;
    std::size_t closing = 0;
    // Stopping at the opening count leaves extra `#`s to the next token: `r#"a"##` ends one
    // character early.
    while (closing < t.hashes && c.first() == U'#') {
      c.bump();
      ++closing;
    }
    if (closing == t.hashes) {
      t.unterminated = false;
      break;
    }
  }
  if (!t.unterminated) eat_suffix(c, t);
  return t;
}

RawToken quoted(Cursor& c, LitKind kind, bool (*scan)(Cursor&)) {
  RawToken t = literal(kind);
  // An unterminated literal has no closing quote for a suffix to follow, so suffix_start stays 0
  // and next_raw_token sets it to the length.
  t.unterminated = !scan(c);
  if (!t.unterminated) eat_suffix(c, t);
  return t;
}

// The caller has eaten the first character, or has checked that the next one can start an
// identifier, as for `r#type`.
RawToken ident(Cursor& c) {
  c.eat_while(is_id_continue);
  RawToken t;
  t.kind = RawKind::Ident;
  return t;
}

// The `'` is eaten.
RawToken lifetime_or_char(Cursor& c, LitKind kind) {
  // `'a'` has its closing quote in second place and is a character; `'ab` and `'1a` go on as
  // lifetimes. A Byte never does, since `b'` can only open a literal.
  const bool can_be_lifetime =
      kind == LitKind::Char && c.second() != U'\'' &&
      (is_id_start(c.first()) || is_ascii_digit(c.first()));
  if (!can_be_lifetime) return quoted(c, kind, single_quoted);
  RawToken t;
  if (c.first() == U'r' && c.second() == U'#' && is_id_start(c.third())) {
    c.bump();
    c.bump();
    c.eat_while(is_id_continue);
    t.kind = RawKind::RawLifetime;
    return t;
  }
  t.starts_with_number = is_ascii_digit(c.first());
  c.bump();
  c.eat_while(is_id_continue);
  if (c.first() == U'\'') {
    // `'ab'`: a character literal with too much in it, reported later.
    c.bump();
    // Replacing the token also drops starts_with_number, so `'12'` is treated as a character
    // literal and not as a lifetime that starts with a digit.
    t = literal(LitKind::Char);
    eat_suffix(c, t);
    return t;
  }
  t.kind = RawKind::Lifetime;
  return t;
}

RawToken line_comment(Cursor& c) {
  RawToken t;
  t.kind = RawKind::LineComment;
  c.bump();  // the second `/`
  if (c.first() == U'!') {
    t.doc = DocStyle::Inner;
  } else if (c.first() == U'/' && c.second() != U'/') {
    t.doc = DocStyle::Outer;  // `////` is an ordinary comment
  }
  // The line break is left for the next token, so the token's length covers the comment alone.
  c.eat_while([](char32_t ch) { return ch != U'\n'; });
  return t;
}

RawToken block_comment(Cursor& c) {
  RawToken t;
  t.kind = RawKind::BlockComment;
  c.bump();  // the `*`
  if (c.first() == U'!') {
    t.doc = DocStyle::Inner;
  } else if (c.first() == U'*' && c.second() != U'*' && c.second() != U'/') {
    t.doc = DocStyle::Outer;  // `/***` and `/**/` are ordinary comments
  }
  std::size_t depth = 1;
  while (!c.is_eof()) {
    const char32_t ch = c.bump();
    if (ch == U'/' && c.first() == U'*') {
      c.bump();
      ++depth;
    } else if (ch == U'*' && c.first() == U'/') {
      c.bump();
      if (--depth == 0) break;
    }
  }
  t.unterminated = depth != 0;
  return t;
}

// Eats at least one character unless the text has ended, so loops over next_raw_token reach Eof.
RawToken scan(Cursor& c) {
  if (c.is_eof()) return RawToken{};
  const char32_t first = c.bump();
  RawToken t;
  switch (first) {
    case U'/':
      if (c.first() == U'/') return line_comment(c);
      if (c.first() == U'*') return block_comment(c);
      t.kind = RawKind::Punct;
      return t;
    case U'r':
      // Tested before raw strings, because `r#type` and `r#"..."#` both begin with `r#`; the
      // character after the `#` decides.
      if (c.first() == U'#' && is_id_start(c.second())) {
        c.bump();
        t = ident(c);
        t.kind = RawKind::RawIdent;
        return t;
      }
      if (c.first() == U'#' || c.first() == U'"') return raw_string(c, LitKind::RawStr);
      return ident(c);
    case U'b':
    case U'c': {
      const bool byte = first == U'b';
      if (byte && c.first() == U'\'') {
        c.bump();
        return lifetime_or_char(c, LitKind::Byte);
      }
      if (c.first() == U'"') {
        c.bump();
        return quoted(c, byte ? LitKind::ByteStr : LitKind::CStr, double_quoted);
      }
      if (c.first() == U'r' && (c.second() == U'"' || c.second() == U'#')) {
        c.bump();
        return raw_string(c, byte ? LitKind::RawByteStr : LitKind::RawCStr);
      }
      // A word that merely begins with `b` or `c`, such as `break`, is an ordinary identifier.
      return ident(c);
    }
    case U'\'':
      return lifetime_or_char(c, LitKind::Char);
    case U'"':
      return quoted(c, LitKind::Str, double_quoted);
    case U'(': case U'[': case U'{':
      t.kind = RawKind::OpenDelim;
      return t;
    case U')': case U']': case U'}':
      t.kind = RawKind::CloseDelim;
      return t;
    default:
      break;
  }
  if (is_whitespace(first)) {
    c.eat_while(is_whitespace);
    t.kind = RawKind::Whitespace;
  } else if (is_id_start(first)) {
    t = ident(c);
  } else if (is_ascii_digit(first)) {
    t = number(c, first);
  } else if (is_punct_char(first)) {
    t.kind = RawKind::Punct;
  } else {
    t.kind = RawKind::Unknown;
  }
  return t;
}

}  // namespace

RawToken next_raw_token(Cursor& cursor) {
  cursor.start_token();
  RawToken t = scan(cursor);
  t.len = cursor.token_len();
  // A zero suffix_start means eat_suffix never ran, because a literal has at least one character
  // before its suffix. After this, suffix_start equals len on every token without a suffix.
  if (t.kind != RawKind::Literal || t.suffix_start == 0) t.suffix_start = t.len;
  return t;
}

std::size_t shebang_len(std::string_view text) {
  if (!text.starts_with("#!")) return 0;
  // `#![attr]`, possibly with blanks or comments before the `[`, is Rust.
  Cursor c(text, 2);
  for (;;) {
    const RawToken t = next_raw_token(c);
    const bool skipped = t.kind == RawKind::Whitespace ||
                         ((t.kind == RawKind::LineComment || t.kind == RawKind::BlockComment) &&
                          t.doc == DocStyle::None);
    if (skipped) continue;
    // The delimiter is one byte long, so it sits just before the cursor. `#! [a]` returns 0 here,
    // while `#!/bin/sh` meets a `/` first and counts as a shebang.
    if (t.kind == RawKind::OpenDelim && text[c.pos() - 1] == '[') return 0;
    break;
  }
  // The line break is not counted, so lexing resumes on it, and offsets still refer to the whole
  // text.
  const std::size_t end = text.find('\n');
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace tolvane::host::lexer

namespace tolvane::host {

std::vector<ByteRange> line_comments(std::string_view text) {
  std::vector<ByteRange> comments;
  lexer::Cursor cursor(text, lexer::shebang_len(text));
  for (;;) {
    const std::size_t at = cursor.pos();
    const lexer::RawToken t = lexer::next_raw_token(cursor);
    if (t.kind == lexer::RawKind::Eof) return comments;
    // Working on tokens keeps a `//` inside a string or a block comment out of the result. Doc
    // comments are included, as only the kind is tested.
    if (t.kind == lexer::RawKind::LineComment) comments.push_back({at, at + t.len});
  }
}

}  // namespace tolvane::host
