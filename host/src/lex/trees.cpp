// Second stage of the lexer: raw tokens to token trees.
//
// Pairs delimiters into groups (iteratively, with a depth limit), gives
// punctuation its spacing, turns doc comments into `doc` attributes, allots
// span ids, and is the one place where a lexical error gets its position.
#include <limits>
#include <string>
#include <vector>

#include "escape.hpp"
#include "scan.hpp"
#include "tolvane/host/lex.hpp"
#include "tolvane/text_rules.hpp"
#include "tolvane/wire.hpp"

namespace tolvane::host {
namespace {

using lexer::Cursor;
using lexer::DocStyle;
using lexer::LitKind;
using lexer::RawKind;
using lexer::RawToken;

using MaybeError = std::optional<LexError>;

// Builds the error for byte `offset` of the whole text. A non-empty `what` is put in backticks
// straight after the message, with no blank added between them.
MaybeError error_at(std::size_t offset, std::string_view message, std::string_view what = {}) {
  std::string text(message);
  if (!what.empty()) {
    text += '`';
    text += what;
    text += '`';
  }
  return LexError{std::move(text), offset};
}

// Both halves of a pair map to the same value, which is how close() compares a closer with its
// opener. Whatever is no parenthesis or bracket counts as a brace, so pass only delimiter
// characters.
constexpr Delimiter delimiter_of(char c) {
  return c == '(' || c == ')' ? Delimiter::Parenthesis
         : c == '[' || c == ']' ? Delimiter::Bracket
                                : Delimiter::Brace;
}

std::string_view unterminated_message(LitKind kind) {
  switch (kind) {
    case LitKind::Char: return lex_messages::unterminated_char;
    case LitKind::Byte: return lex_messages::unterminated_byte;
    case LitKind::ByteStr: return lex_messages::unterminated_byte_string;
    case LitKind::CStr: return lex_messages::unterminated_c_string;
    case LitKind::RawStr: case LitKind::RawByteStr: case LitKind::RawCStr:
      return lex_messages::unterminated_raw_string;
    default: return lex_messages::unterminated_string;
  }
}

// Length of a quoted literal's prefix before its `#`s or quote: `b`, `br`...
std::size_t prefix_len(LitKind kind) {
  switch (kind) {
    case LitKind::Byte: case LitKind::ByteStr: case LitKind::CStr: case LitKind::RawStr:
      return 1;
    case LitKind::RawByteStr: case LitKind::RawCStr: return 2;
    default: return 0;
  }
}

// `at` is the literal's offset in the file, while `text` and suffix_start count from the literal's
// own start.
MaybeError check_number(std::string_view text, const RawToken& t, std::size_t at) {
  if (t.empty_digits) return error_at(at, lex_messages::empty_digits);
  if (t.empty_exponent) return error_at(at, lex_messages::empty_exponent);
  if (t.lit == LitKind::Float && t.base != 10) return error_at(at, lex_messages::non_decimal_float);
  if (t.base == 2 || t.base == 8) {
    // Starts after the two-byte base prefix and stops before the suffix, so the 8 of `0b1u8` is
    // not taken for a digit. In `0b102` the 2 at index 4 is not below base 2, and the error lands
    // at at + 4. Underscores pass.
    for (std::size_t i = 2; i < t.suffix_start; ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9' && c - '0' >= t.base)
        return error_at(at + i, lex_messages::invalid_digit);
    }
  }
  return std::nullopt;
}

MaybeError check_literal(std::string_view text, const RawToken& t, std::size_t at) {
  if (t.lit == LitKind::Int || t.lit == LitKind::Float) return check_number(text, t, at);
  // This check and the next must precede the slicing below, which counts on an opening quote after
  // the hashes and on a complete closing delimiter.
  if (t.bad_raw_delimiter) return error_at(at, lex_messages::bad_raw_delimiter);
  if (t.unterminated) return error_at(at, unterminated_message(t.lit));
  if (t.hashes > 255) return error_at(at, lex_messages::too_many_hashes);
  // For `br#"ab"#`, 8 bytes without a suffix, open is 2 + 1 + 1 = 4 and close is 8 - 1 - 1 = 6,
  // leaving the two bytes `ab`.
  const std::size_t open = prefix_len(t.lit) + t.hashes + 1;
  const std::size_t close = t.suffix_start - t.hashes - 1;
  if (auto problem = lexer::check_quoted_body(text.substr(open, close - open), t.lit))
    return error_at(problem->at ? at + open + *problem->at : at, problem->message);
  return std::nullopt;
}

// `body` is the name without its `r#`, which is put back for the message.
MaybeError check_raw_ident(std::string_view body, std::size_t at) {
  if (!tolvane::wire::can_be_raw(body.data(), body.size()))
    return error_at(at, lex_messages::not_raw_ident, "r#" + std::string(body));
  return std::nullopt;
}

// A stray character as a message shows it: invisible ones as `\u{...}`.
std::string shown(std::string_view tok) {
  const lexer::Decoded d = lexer::decode_utf8(tok, 0);
  // Control characters (below 0x20, 0x7F and 0x80 to 0x9F) and non-ASCII blanks would not show up
  // in a message.
  const bool visible = d.ch >= 0x20 && d.ch != 0x7F && !(d.ch >= 0x80 && d.ch < 0xA0) &&
                       !lexer::is_non_ascii_blank(d.ch);
  if (visible) return std::string(tok);
  static constexpr char hex[] = "0123456789abcdef";
  std::string digits;
  // Takes the lowest hex digit first and inserts each at the front: U+200B gives b, 0b, 00b, 200b.
  // The empty() test lets a NUL still print one 0.
  for (char32_t v = d.ch; v != 0 || digits.empty(); v >>= 4)
    digits.insert(digits.begin(), hex[v & 0xF]);
  return "\\u{" + digits + "}";
}

// Builds the trees with an explicit stack: open_ holds the groups not yet closed, innermost last,
// and root_ the finished top level. Use one Builder per text, as run() moves root_ out, and keep
// the SourceFile alive meanwhile, since it is held by reference and receives the spans.
class Builder {
 public:
  explicit Builder(SourceFile& file) : file_(file) {}

  Lexed run(std::size_t start) {
    const std::string_view text = file_.text;
    Cursor cursor(text, start);
    bool after_punct = false;  // the previous raw token was punctuation
    for (;;) {
      const std::size_t at = cursor.pos();
      const RawToken t = lexer::next_raw_token(cursor);
      const std::string_view tok = text.substr(at, t.len);
      const bool punct = t.kind == RawKind::Punct;
      // Joint: the next character, with nothing between, is punctuation too.
      if (punct && after_punct) std::get<Punct>(target().back()).spacing = Spacing::Joint;
      // Any other kind, white space and comments included, resets this. So when the line above
      // runs, no group was opened or closed in between, and the target's last tree is that
      // previous Punct. For `::` the first colon is pushed Alone and turned Joint once the second
      // is seen.
      after_punct = punct;
      MaybeError error;
      switch (t.kind) {
        case RawKind::Whitespace:
          break;
        case RawKind::LineComment:
          if (t.doc != DocStyle::None) error = push_doc(tok, tok.substr(3), t.doc, at);
          break;
        case RawKind::BlockComment:
          if (t.unterminated) {
            error = error_at(at, lex_messages::unterminated_block_comment);
          } else if (t.doc != DocStyle::None) {
            error = push_doc(tok, tok.substr(3, tok.size() - 5), t.doc, at);
          }
          break;
        case RawKind::Ident:
        case RawKind::RawIdent:
          if (t.kind == RawKind::RawIdent) error = check_raw_ident(tok.substr(2), at);
          if (!error) error = push(Ident{std::string(tok), {}}, at, at + t.len);
          break;
        case RawKind::Lifetime:
        case RawKind::RawLifetime:
          if (t.starts_with_number) {
            error = error_at(at, lex_messages::lifetime_starts_with_number);
          } else if (t.kind == RawKind::RawLifetime) {
            // The name follows the three bytes `'r#`, but the error points just past the quote,
            // where the `r#` begins.
            error = check_raw_ident(tok.substr(3), at + 1);
          }
          // A lifetime becomes two trees with a span each: `'a` at offset 10 gives a Joint quote
          // at [10, 11) and the identifier `a` at [11, 12).
          if (!error) error = push(Punct{'\'', Spacing::Joint, {}}, at, at + 1);
          if (!error) error = push(Ident{std::string(tok.substr(1)), {}}, at + 1, at + t.len);
          break;
        case RawKind::Literal:
          error = check_literal(tok, t, at);
          if (!error) error = push(Literal{std::string(tok), {}}, at, at + t.len);
          break;
        case RawKind::Punct:
          error = push(Punct{tok[0], Spacing::Alone, {}}, at, at + 1);
          break;
        case RawKind::OpenDelim:
          error = open(tok[0], at);
          break;
        case RawKind::CloseDelim:
          error = close(tok[0], at);
          break;
        case RawKind::Unknown:
          error = error_at(at, lex_messages::unknown_start, shown(tok));
          break;
        case RawKind::Eof:
          // With several groups open, the innermost one is reported, at its opener.
          if (!open_.empty())
            return fail(error_at(open_.back().offset, lex_messages::unclosed, open_.back().opener));
          return Lexed{std::move(root_), std::nullopt};
      }
      // The first error ends the run; fail() returns it without the trees built so far.
      if (error) return fail(std::move(error));
    }
  }

 private:
  struct Open {
    Group group;
    std::string opener;
    std::size_t offset;
  };

  static Lexed fail(MaybeError error) { return Lexed{{}, std::move(error)}; }

  // The stream that receives the next tree. The reference is good only until open_ changes, so
  // fetch it again after opening or closing a group.
  TokenStream& target() { return open_.empty() ? root_ : open_.back().group.stream; }

  // A new span id for bytes [begin, end), or nothing when the ids run out.
  std::optional<Span> new_span(std::size_t begin, std::size_t end) {
    // The cap keeps the highest id at one below the 32-bit maximum, so a count of one past that id
    // still fits 32 bits too.
    constexpr std::size_t max_spans =
        std::numeric_limits<std::uint32_t>::max() - first_input_span_id;
    if (file_.spans.size() >= max_spans) return std::nullopt;
    file_.spans.push_back(ByteRange{begin, end});
    // An id is the index in file_.spans plus first_input_span_id; close() relies on this to find
    // the range again.
    return Span{static_cast<std::uint32_t>(file_.spans.size() - 1 + first_input_span_id)};
  }

  template <class Token>
  MaybeError push(Token token, std::size_t begin, std::size_t end) {
    const auto span = new_span(begin, end);
    if (!span) return error_at(begin, lex_messages::too_many_tokens);
    token.span = *span;
    target().push_back(std::move(token));
    return std::nullopt;
  }

  MaybeError open(char opener, std::size_t at) {
    // The groups open around the new one, and itself, are its depth.
    if (tolvane::wire::too_deep(open_.size() + 1)) return error_at(at, lex_messages::too_deep);
    // Covers just the opener for now; close() stretches it over the whole group.
    const auto span = new_span(at, at + 1);
    if (!span) return error_at(at, lex_messages::too_many_tokens);
    open_.push_back(Open{Group{delimiter_of(opener), {}, *span}, std::string(1, opener), at});
    return std::nullopt;
  }

  MaybeError close(char closer, std::size_t at) {
    // A closer with no group open is refused here, before back() is called on an empty stack.
    if (open_.empty()) return error_at(at, lex_messages::unexpected_close, std::string(1, closer));
    Open& top = open_.back();
    if (top.group.delimiter != delimiter_of(closer)) {
      const Position p = position_of(file_, top.offset);
      return error_at(at, std::string(lex_messages::mismatched_close) + '`' + closer + "` for `" +
                              top.opener + "` opened at " + std::to_string(p.line) + ':' +
                              std::to_string(p.column));
    }
    // Turns the id back into its index and moves the end past the closer: for `(a)` at offset 5
    // the range grows from [5, 6) to [5, 8).
    file_.spans[top.group.span.id - first_input_span_id].end = at + 1;
    Group done = std::move(top.group);
    // A closed stream grows no more: its spare room, up to half of it
    // after growing by doubling, would stay for the life of the tree.
    done.stream.shrink_to_fit();
    // `top` dangles from here on, which is why the group was moved out first. The pop must also
    // precede target(), so that the group lands in its parent rather than in itself.
    open_.pop_back();
    target().push_back(std::move(done));
    return std::nullopt;
  }

  // `#[doc = "..."]`, or `#![doc = "..."]` for an inner doc comment, every
  // token at the comment's span and every punctuation alone.
  MaybeError push_doc(std::string_view comment, std::string_view value, DocStyle style,
                      std::size_t at) {
    // `value` begins three bytes into the comment, hence the 3 added to the position.
    if (const auto cr = value.find('\r'); cr != std::string_view::npos)
      return error_at(at + 3 + cr, lex_messages::bare_cr_in_doc);
    // Takes a single id for the whole attribute, however many trees it makes.
    const auto span = new_span(at, at + comment.size());
    if (!span) return error_at(at, lex_messages::too_many_tokens);
    TokenStream& out = target();
    out.push_back(Punct{'#', Spacing::Alone, *span});
    if (style == DocStyle::Inner) out.push_back(Punct{'!', Spacing::Alone, *span});
    TokenStream inner;
    inner.push_back(Ident{"doc", *span});
    inner.push_back(Punct{'=', Spacing::Alone, *span});
    inner.push_back(Literal{lexer::doc_literal(value), *span});
    out.push_back(Group{Delimiter::Bracket, std::move(inner), *span});
    return std::nullopt;
  }

  SourceFile& file_;
  TokenStream root_;
  std::vector<Open> open_;
};

}  // namespace

// Fills file.spans as it goes and clears them again on an error, so a failed call leaves neither
// trees nor spans. UTF-8 is checked before scanning. A shebang is skipped by starting after it,
// not by cutting the text, so offsets still count from the start of the file.
Lexed lex(SourceFile& file) {
  file.spans.clear();
  if (const auto bad = lexer::find_invalid_utf8(file.text))
    return Lexed{{}, LexError{std::string(lex_messages::invalid_utf8), *bad}};
  Builder builder(file);
  Lexed lexed = builder.run(lexer::shebang_len(file.text));
  if (lexed.error) file.spans.clear();
  return lexed;
}

}  // namespace tolvane::host
