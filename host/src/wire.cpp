// Host encoder and validating decoder of the byte layout that crosses the C
// ABI (wire.hpp). It moves token trees across the boundary and checks them;
// it knows nothing of items.
#include "tolvane/host/wire.hpp"

#include <algorithm>
#include <climits>
#include <limits>
#include <string_view>
#include <utility>

#include "tolvane/host/failure.hpp"

namespace tolvane::host::wire {
namespace {

// Integers are written and read byte by byte, so the layout is little-endian
// on every host; what remains assumed is an 8-bit byte, the enums' values
// being the wire values, and the limit that nesting_limit_message names.
static_assert(CHAR_BIT == 8, "the wire counts in 8-bit bytes");
static_assert(static_cast<std::uint8_t>(Delimiter::Parenthesis) == 0 &&
                  static_cast<std::uint8_t>(Delimiter::Brace) == 1 &&
                  static_cast<std::uint8_t>(Delimiter::Bracket) == 2 &&
                  static_cast<std::uint8_t>(Delimiter::None) == 3,
              "delimiter values are the wire values");
static_assert(static_cast<std::uint8_t>(Spacing::Alone) == 0 &&
                  static_cast<std::uint8_t>(Spacing::Joint) == 1,
              "spacing values are the wire values");
static_assert(max_nesting_depth == 256, "nesting_limit_message names the limit");

constexpr std::uint8_t tag_group = 0;
constexpr std::uint8_t tag_ident = 1;
constexpr std::uint8_t tag_punct = 2;
constexpr std::uint8_t tag_literal = 3;
constexpr std::uint8_t tag_text = 4;

// The smallest encoded tree (a punct: tag, span, char, spacing); bounds how
// much a count read from the buffer may reserve.
constexpr std::size_t min_tree_size = 7;

constexpr bool is_rust_punct(char c) {
  return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(c) != std::string_view::npos;
}

// Length of the UTF-8 sequence starting at `text[i]`, or 0 when it is not a
// well-formed one (overlong forms, surrogates and values past U+10FFFF are
// not).
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return len;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8_sequence_length(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8_sequence_length(text, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

// ---- encoding

void put_u8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 24)};
  out.insert(out.end(), bytes, bytes + 4);
}

void put_len(std::vector<std::uint8_t>& out, std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max())
    throw Failure("tolvane internal error: a token stream is too large for the token buffer");
  put_u32(out, static_cast<std::uint32_t>(n));
}

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  put_len(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

void put_magic(std::vector<std::uint8_t>& out) {
  for (char c : magic) out.push_back(static_cast<std::uint8_t>(c));
}

// ---- call-site text runs
//
// Every proc_macro call of the bridge is a round trip into the compiler, and
// the bridge runs unoptimised in a dev build: building the output token by
// token costs far more than having the compiler lex it. So a run of
// consecutive call-site trees that source text spells exactly (each token
// comes back with the same kind, text and spacing, and the compiler gives
// lexed text the call-site span) crosses as one text entry, which the bridge
// hands to `TokenStream::from_str`. Tokens with any other span never go into
// text, so every token keeps its span.
//
// Text form: tokens separated by one blank, except that a joint punctuation
// is followed directly by the next token. A joint punctuation is allowed only
// where the lexer makes it joint again: before another punctuation (not `'`,
// and never `//` or `/*`, which would open a comment), or `'` before an
// identifier (a lifetime). Identifiers and literals are ASCII; literals are
// ordinary string literals; groups have delimiters.

// Whether an encoder may write text runs: the result may, the input (which
// the bridge encodes token by token) never has them.
enum class TextRuns : std::uint8_t { No, Yes };

// Below this many tokens (nested ones counted), a run crosses token by token.
constexpr std::size_t min_text_run = 8;

constexpr bool is_text_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_text_ident_char(char c) { return is_text_ident_start(c) || (c >= '0' && c <= '9'); }

bool is_plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// `"..."` with nothing after the closing quote and no quote inside but
// escaped ones.
bool is_plain_string_literal(std::string_view repr) {
  if (repr.size() < 2 || repr.front() != '"' || repr.back() != '"' || !is_plain_ascii(repr))
    return false;
  for (std::size_t i = 1; i + 1 < repr.size(); ++i) {
    if (repr[i] == '\\') {
      if (++i + 1 >= repr.size()) return false;  // the closing quote escaped
    } else if (repr[i] == '"') {
      return false;
    }
  }
  return true;
}

// What the encoder knows of each tree of a result, in depth-first pre-order
// (a tree, then everything nested in it, then its next sibling): how many
// trees its subtree has, and the same count when the subtree can stand in a
// text run at its place, else 0. One pass computes it for the whole result.
struct TreeInfo {
  std::size_t subtree = 1;
  std::size_t text = 0;
};

// Whether a joint punctuation `p` that `next` follows is joint again in text.
bool joins_in_text(const Punct& p, const TokenTree& next) {
  if (p.ch == '\'') {
    const auto* i = std::get_if<Ident>(&next);
    return i != nullptr && !i->text.starts_with("r#");
  }
  const auto* q = std::get_if<Punct>(&next);
  return q != nullptr && q->ch != '\'' && !(p.ch == '/' && (q->ch == '/' || q->ch == '*'));
}

std::size_t intrinsic_text_size(const TokenTree& tree) {
  if (span_of(tree) != Span::call_site()) return 0;
  if (const auto* i = std::get_if<Ident>(&tree)) return is_plain_ascii(i->text) ? 1 : 0;
  if (const auto* l = std::get_if<Literal>(&tree)) return is_plain_string_literal(l->repr) ? 1 : 0;
  // An alone `'` would start a character literal.
  if (const auto* p = std::get_if<Punct>(&tree))
    return p->ch == '\'' && p->spacing == Spacing::Alone ? 0 : 1;
  return 0;
}

// Appends the infos of `stream` and below; returns whether every tree of it
// can go into text. `depth` is the stream's nesting depth (the root's is 0);
// below the nesting limit it does not look, as the encoder refuses that.
bool add_tree_infos(const TokenStream& stream, std::size_t depth, std::vector<TreeInfo>& infos) {
  std::vector<std::size_t> slots;
  slots.reserve(stream.size());
  for (const TokenTree& tree : stream) {
    const std::size_t slot = infos.size();
    slots.push_back(slot);
    infos.emplace_back();
    if (const auto* g = std::get_if<Group>(&tree)) {
      if (depth >= max_nesting_depth) continue;
      const bool inside = add_tree_infos(g->stream, depth + 1, infos);
      infos[slot].subtree = infos.size() - slot;
      if (inside && g->span == Span::call_site() && g->delimiter != Delimiter::None)
        infos[slot].text = infos[slot].subtree;
    } else {
      infos[slot].text = intrinsic_text_size(tree);
    }
  }
  // Right to left: a joint punctuation may go into text only before a tree
  // that does and that it joins in text.
  bool all = true;
  for (std::size_t k = stream.size(); k-- > 0;) {
    TreeInfo& info = infos[slots[k]];
    const auto* p = std::get_if<Punct>(&stream[k]);
    if (info.text != 0 && p != nullptr && p->spacing == Spacing::Joint &&
        (k + 1 == stream.size() || infos[slots[k + 1]].text == 0 ||
         !joins_in_text(*p, stream[k + 1])))
      info.text = 0;
    all = all && info.text != 0;
  }
  return all;
}

void render_text(std::string& out, const TokenTree& tree) {
  if (const auto* g = std::get_if<Group>(&tree)) {
    const char* pair = g->delimiter == Delimiter::Parenthesis ? "()"
                       : g->delimiter == Delimiter::Brace     ? "{}"
                                                               : "[]";
    out += pair[0];
    out += ' ';
    for (const TokenTree& inner : g->stream) render_text(out, inner);
    out += pair[1];
    out += ' ';
  } else if (const auto* i = std::get_if<Ident>(&tree)) {
    out += i->text;
    out += ' ';
  } else if (const auto* p = std::get_if<Punct>(&tree)) {
    out += p->ch;
    if (p->spacing == Spacing::Alone) out += ' ';
  } else if (const auto* l = std::get_if<Literal>(&tree)) {
    out += l->repr;
    out += ' ';
  }
}

// A place in a stream: the tree's index in it and its pre-order index.
struct Place {
  std::size_t tree;
  std::size_t info;
};

// The entry starting at `at`: where the next one starts, and whether it is a
// text run. Without infos (an input), every tree is an entry of its own.
struct Entry {
  Place end;
  bool text;
};

Entry next_entry(const TokenStream& stream, Place at, const std::vector<TreeInfo>& infos) {
  if (infos.empty()) return {{at.tree + 1, 0}, false};
  Place end = at;
  std::size_t tokens = 0;
  while (end.tree < stream.size() && infos[end.info].text != 0) {
    tokens += infos[end.info].text;
    end.info += infos[end.info].subtree;
    ++end.tree;
  }
  if (tokens >= min_text_run) return {end, true};
  // Not text, or a run too short for it: the tree alone.
  return {{at.tree + 1, at.info + infos[at.info].subtree}, false};
}

std::size_t count_entries(const TokenStream& stream, Place at, const std::vector<TreeInfo>& infos) {
  std::size_t count = 0;
  while (at.tree < stream.size()) {
    at = next_entry(stream, at, infos).end;
    ++count;
  }
  return count;
}

// Iterative, like every walk over a stream: the stack holds one frame per
// open group.
void put_stream(std::vector<std::uint8_t>& out, const TokenStream& root, TextRuns runs) {
  std::vector<TreeInfo> infos;
  if (runs == TextRuns::Yes) add_tree_infos(root, 0, infos);
  struct Frame {
    const TokenStream* stream;
    Place next;
  };
  std::vector<Frame> stack{{&root, {0, 0}}};
  put_len(out, count_entries(root, {0, 0}, infos));
  std::string text;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const TokenStream& stream = *top.stream;
    if (top.next.tree == stream.size()) {
      stack.pop_back();
      continue;
    }
    const Place at = top.next;
    const Entry entry = next_entry(stream, at, infos);
    top.next = entry.end;
    if (entry.text) {
      text.clear();
      for (std::size_t k = at.tree; k < entry.end.tree; ++k) render_text(text, stream[k]);
      put_u8(out, tag_text);
      put_u32(out, Span::call_site().id);
      put_text(out, text);
      continue;
    }
    const TokenTree& tree = stream[at.tree];
    if (const auto* g = std::get_if<Group>(&tree)) {
      // The group's depth is the number of frames open around its stream.
      if (stack.size() > max_nesting_depth) throw Failure(std::string(nesting_limit_message));
      put_u8(out, tag_group);
      put_u32(out, g->span.id);
      put_u8(out, static_cast<std::uint8_t>(g->delimiter));
      const Place first{0, at.info + 1};
      put_len(out, count_entries(g->stream, first, infos));
      stack.push_back({&g->stream, first});
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      put_u8(out, tag_ident);
      put_u32(out, i->span.id);
      put_text(out, i->text);
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      put_u8(out, tag_punct);
      put_u32(out, p->span.id);
      put_u8(out, static_cast<std::uint8_t>(p->ch));
      put_u8(out, static_cast<std::uint8_t>(p->spacing));
    } else if (const auto* l = std::get_if<Literal>(&tree)) {
      put_u8(out, tag_literal);
      put_u32(out, l->span.id);
      put_text(out, l->repr);
    }
  }
}

// ---- decoding

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool at_end() const { return pos_ == bytes_.size(); }
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }

  [[nodiscard]] bool take_u8(std::uint8_t& v) {
    if (remaining() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }

  [[nodiscard]] bool take_u32(std::uint32_t& v) {
    if (remaining() < 4) return false;
    v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(k)];
    pos_ += 4;
    return true;
  }

  [[nodiscard]] bool take_text(std::string& text) {
    std::uint32_t len = 0;
    if (!take_u32(len) || remaining() < len) return false;
    const auto* first = bytes_.data() + pos_;
    text.assign(first, first + len);
    pos_ += len;
    return true;
  }

  [[nodiscard]] bool take_magic() {
    for (char c : magic) {
      std::uint8_t b = 0;
      if (!take_u8(b) || b != static_cast<std::uint8_t>(c)) return false;
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void reserve_for(TokenStream& stream, std::uint32_t count, const Reader& in) {
  stream.reserve(std::min<std::size_t>(count, in.remaining() / min_tree_size));
}

// Reads a text run back into the call-site trees it spells, exactly as the
// encoder writes them (and nothing else), appending them to `out`; `depth`
// groups are open around it, and its own count towards the nesting limit.
bool take_text_run(std::string_view text, std::size_t depth, TokenStream& out, Rejection& why) {
  struct Open {
    TokenStream stream;
    Delimiter delimiter;
    char closer;
  };
  std::vector<Open> open;
  auto target = [&]() -> TokenStream& { return open.empty() ? out : open.back().stream; };
  const Span span = Span::call_site();
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth + open.size() > max_nesting_depth) {
        why = Rejection::TooDeep;
        return false;
      }
      const Delimiter delimiter = c == '(' ? Delimiter::Parenthesis
                                  : c == '[' ? Delimiter::Bracket
                                             : Delimiter::Brace;
      open.push_back({{}, delimiter, c == '(' ? ')' : c == '[' ? ']' : '}'});
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      if (open.empty() || open.back().closer != c) return false;
      Open done = std::move(open.back());
      open.pop_back();
      target().emplace_back(Group{done.delimiter, std::move(done.stream), span});
      ++i;
    } else if (c == '"') {
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      if (end >= text.size()) return false;
      const std::string_view repr = text.substr(i, end + 1 - i);
      if (!is_plain_string_literal(repr)) return false;
      target().emplace_back(Literal{std::string(repr), span});
      i = end + 1;
    } else if (is_text_ident_start(c)) {
      std::size_t end = i;
      while (end < text.size() && is_text_ident_char(text[end])) ++end;
      // `r#name` is one raw identifier.
      if (end == i + 1 && c == 'r' && end + 1 < text.size() && text[end] == '#' &&
          is_text_ident_start(text[end + 1])) {
        end += 1;
        while (end < text.size() && is_text_ident_char(text[end])) ++end;
      }
      const std::string_view word = text.substr(i, end - i);
      if (!is_valid_ident(word)) return false;
      target().emplace_back(Ident{std::string(word), span});
      i = end;
    } else if (is_rust_punct(c)) {
      const char next = i + 1 < text.size() ? text[i + 1] : ' ';
      // `'` only as the start of a lifetime, before a non-raw identifier.
      if (c == '\'' && (!is_text_ident_start(next) ||
                        (next == 'r' && i + 2 < text.size() && text[i + 2] == '#')))
        return false;
      // `//` and `/*` would be comments to the compiler's lexer.
      if (c == '/' && (next == '/' || next == '*')) return false;
      const bool joint = c == '\'' || (is_rust_punct(next) && next != '\'');
      target().emplace_back(Punct{c, joint ? Spacing::Joint : Spacing::Alone, span});
      ++i;
    } else {
      return false;
    }
  }
  return open.empty();
}

// Reads one stream and everything nested in it. Iterative: each open group
// is a frame, and no more than max_nesting_depth of them are opened.
std::optional<TokenStream> take_stream(Reader& in, std::uint32_t span_count, TextRuns runs,
                                       Rejection& why) {
  struct Frame {
    TokenStream stream;
    std::uint32_t remaining;
    Delimiter delimiter;
    Span span;
  };
  why = Rejection::Malformed;
  std::uint32_t count = 0;
  if (!in.take_u32(count)) return std::nullopt;
  std::vector<Frame> stack;
  stack.push_back({{}, count, Delimiter::None, Span{}});
  reserve_for(stack.back().stream, count, in);
  while (true) {
    if (stack.back().remaining == 0) {
      if (stack.size() == 1) return std::move(stack.back().stream);
      Frame done = std::move(stack.back());
      stack.pop_back();
      stack.back().stream.emplace_back(Group{done.delimiter, std::move(done.stream), done.span});
      continue;
    }
    Frame& top = stack.back();
    --top.remaining;
    std::uint8_t tag = 0;
    Span span;
    if (!in.take_u8(tag) || !in.take_u32(span.id) || span.id >= span_count) return std::nullopt;
    switch (tag) {
      case tag_group: {
        std::uint8_t delimiter = 0;
        std::uint32_t inner = 0;
        if (!in.take_u8(delimiter) || delimiter > static_cast<std::uint8_t>(Delimiter::None) ||
            !in.take_u32(inner))
          return std::nullopt;
        if (stack.size() > max_nesting_depth) {
          why = Rejection::TooDeep;
          return std::nullopt;
        }
        stack.push_back({{}, inner, static_cast<Delimiter>(delimiter), span});
        reserve_for(stack.back().stream, inner, in);
        break;
      }
      case tag_ident: {
        std::string text;
        if (!in.take_text(text) || !is_valid_utf8(text) || !is_valid_ident(text))
          return std::nullopt;
        top.stream.emplace_back(Ident{std::move(text), span});
        break;
      }
      case tag_punct: {
        std::uint8_t ch = 0;
        std::uint8_t spacing = 0;
        if (!in.take_u8(ch) || !in.take_u8(spacing) || !is_rust_punct(static_cast<char>(ch)) ||
            spacing > static_cast<std::uint8_t>(Spacing::Joint))
          return std::nullopt;
        top.stream.emplace_back(Punct{static_cast<char>(ch), static_cast<Spacing>(spacing), span});
        break;
      }
      case tag_literal: {
        std::string repr;
        if (!in.take_text(repr) || repr.empty() || !is_valid_utf8(repr)) return std::nullopt;
        top.stream.emplace_back(Literal{std::move(repr), span});
        break;
      }
      case tag_text: {
        std::string text;
        if (runs == TextRuns::No || span != Span::call_site() || !in.take_text(text) ||
            text.empty() || !is_plain_ascii(text))
          return std::nullopt;
        if (!take_text_run(text, stack.size(), top.stream, why)) return std::nullopt;
        break;
      }
      default:
        return std::nullopt;
    }
  }
}

template <class T>
std::optional<T> reject(Rejection reason, Rejection* why) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encode_input(const TokenStream& stream, std::uint32_t span_count) {
  std::vector<std::uint8_t> out;
  put_magic(out);
  put_u32(out, span_count);
  put_stream(out, stream, TextRuns::No);
  return out;
}

std::optional<Input> decode_input(std::span<const std::uint8_t> bytes, Rejection* why) {
  Reader in(bytes);
  Input input;
  if (!in.take_magic() || !in.take_u32(input.span_count))
    return reject<Input>(Rejection::Malformed, why);
  Rejection reason = Rejection::Malformed;
  auto stream = take_stream(in, input.span_count, TextRuns::No, reason);
  if (!stream) return reject<Input>(reason, why);
  // Ids 0 and 1 are always in the bridge's table; a count without them
  // would make every call-site token of the output out of range.
  if (!in.at_end() || input.span_count < first_input_span_id)
    return reject<Input>(Rejection::Malformed, why);
  input.stream = std::move(*stream);
  return input;
}

std::vector<std::uint8_t> encode_outcome(const Outcome& outcome) {
  std::vector<std::uint8_t> out;
  // A typical implementation encodes to one or two kilobytes: one allocation
  // instead of a dozen regrowths.
  out.reserve(2048);
  put_magic(out);
  if (outcome.failure) {
    put_u8(out, status_failure);
    put_u32(out, outcome.failure_first.id);
    put_u32(out, outcome.failure_last.id);
    put_text(out, to_valid_utf8(*outcome.failure));
  } else if (outcome.derived.empty()) {
    put_u8(out, status_tokens);
    put_stream(out, outcome.tokens, TextRuns::Yes);
  } else {
    put_u8(out, status_derived_spans);
    put_len(out, outcome.derived.size());
    for (const DerivedSpan& d : outcome.derived) {
      put_u32(out, d.located.id);
      put_u32(out, d.resolved.id);
    }
    put_stream(out, outcome.tokens, TextRuns::Yes);
  }
  return out;
}

std::optional<Outcome> decode_outcome(std::span<const std::uint8_t> bytes,
                                      std::uint32_t span_count, Rejection* why) {
  Reader in(bytes);
  std::uint8_t status = 0;
  if (!in.take_magic() || !in.take_u8(status)) return reject<Outcome>(Rejection::Malformed, why);
  Outcome outcome;
  outcome.first_derived = span_count;
  if (status == status_derived_spans) {
    // The pairs name input spans only; the tokens may use the derived ids.
    std::uint32_t n = 0;
    if (!in.take_u32(n) || n == 0 || in.remaining() / 8 < n || span_count > UINT32_MAX - n)
      return reject<Outcome>(Rejection::Malformed, why);
    for (std::uint32_t k = 0; k < n; ++k) {
      DerivedSpan d;
      if (!in.take_u32(d.located.id) || !in.take_u32(d.resolved.id) ||
          d.located.id >= span_count || d.resolved.id >= span_count)
        return reject<Outcome>(Rejection::Malformed, why);
      outcome.derived.push_back(d);
    }
  }
  if (status == status_tokens || status == status_derived_spans) {
    Rejection reason = Rejection::Malformed;
    const std::uint32_t ids = span_count + static_cast<std::uint32_t>(outcome.derived.size());
    auto stream = take_stream(in, ids, TextRuns::Yes, reason);
    if (!stream) return reject<Outcome>(reason, why);
    outcome.tokens = std::move(*stream);
  } else if (status == status_failure) {
    // Call-site, where nothing is at fault, whatever the input was (one
    // that does not decode has no span count to go by).
    const auto known = [&](Span s) { return s == Span::call_site() || s.id < span_count; };
    std::string message;
    if (!in.take_u32(outcome.failure_first.id) || !in.take_u32(outcome.failure_last.id) ||
        !known(outcome.failure_first) || !known(outcome.failure_last) ||
        !in.take_text(message) || !is_valid_utf8(message))
      return reject<Outcome>(Rejection::Malformed, why);
    outcome.failure = std::move(message);
  } else {
    return reject<Outcome>(Rejection::Malformed, why);
  }
  if (!in.at_end()) return reject<Outcome>(Rejection::Malformed, why);
  return outcome;
}

}  // namespace tolvane::host::wire
