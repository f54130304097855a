// Host encoder and validating decoder of the byte layout that crosses the C
// ABI (tolvane/wire.hpp). It moves token trees across the boundary and
// checks them; it knows nothing of items.
//
// The stream codec here (wire_stream.hpp) also serves the core's two
// directions, which tests/support/wire_oracle.cpp writes apart from the
// core's own on purpose, as a check on it: what the text runs of a result
// are, for one. What both sides must agree on, the layout's constants, the
// nesting limit and the text rules, is the contract's (tolvane/wire.hpp,
// tolvane/text_rules.hpp), used from there.
#include "tolvane/host/wire.hpp"

#include <algorithm>
#include <climits>
#include <limits>
#include <string_view>
#include <utility>

#include "text_sink.hpp"
#include "tolvane/host/failure.hpp"
#include "wire_stream.hpp"

namespace tolvane::host::wire {
namespace {

namespace contract = tolvane::wire;

// Integers are written and read byte by byte, so the layout is little-endian
// on every host; what remains assumed is an 8-bit byte.
static_assert(CHAR_BIT == 8, "the wire counts in 8-bit bytes");

// The smallest encoded tree (a punct: tag, span, char, spacing); bounds how
// much a count read from the buffer may reserve.
constexpr std::size_t min_tree_size = 7;

bool is_valid_utf8(std::string_view text) {
  return contract::is_valid_utf8(text.data(), text.size());
}

bool is_plain_ascii(std::string_view text) {
  return contract::is_plain_ascii(text.data(), text.size());
}

bool is_plain_string_literal(std::string_view repr) {
  return contract::is_plain_string_literal(repr.data(), repr.size());
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  add_valid_utf8(out, text);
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

// ---- call-site text runs (tolvane/text_rules.hpp has the rule)

namespace {


constexpr bool is_text_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_text_ident_char(char c) { return is_text_ident_start(c) || (c >= '0' && c <= '9'); }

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
  if (const auto* q = std::get_if<Punct>(&next))
    return contract::joins_punct_in_text(p.ch, q->ch);
  const auto* i = std::get_if<Ident>(&next);
  return i != nullptr && contract::joins_ident_in_text(p.ch, i->text.data(), i->text.size());
}

std::size_t intrinsic_text_size(const TokenTree& tree) {
  if (span_of(tree) != Span::call_site()) return 0;
  if (const auto* i = std::get_if<Ident>(&tree)) return is_plain_ascii(i->text) ? 1 : 0;
  if (const auto* l = std::get_if<Literal>(&tree)) return is_plain_string_literal(l->repr) ? 1 : 0;
  if (const auto* p = std::get_if<Punct>(&tree))
    return contract::punct_in_text(p->ch, p->spacing == Spacing::Alone) ? 1 : 0;
  return 0;
}

// Appends the infos of `stream` and below; returns whether every tree of it
// can go into text. `depth` is the depth of the stream's groups; past the
// nesting limit it does not look, as the encoder refuses that.
bool add_tree_infos(const TokenStream& stream, std::size_t depth, std::vector<TreeInfo>& infos) {
  std::vector<std::size_t> slots;
  slots.reserve(stream.size());
  for (const TokenTree& tree : stream) {
    const std::size_t slot = infos.size();
    slots.push_back(slot);
    infos.emplace_back();
    if (const auto* g = std::get_if<Group>(&tree)) {
      if (contract::too_deep(depth)) continue;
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
  if (tokens >= contract::min_text_run) return {end, true};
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

}  // namespace

// Iterative, like every walk over a stream: the stack holds one frame per
// open group.
void put_stream(std::vector<std::uint8_t>& out, const TokenStream& root, TextRuns runs) {
  std::vector<TreeInfo> infos;
  if (runs == TextRuns::Yes) add_tree_infos(root, 1, infos);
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
      put_u8(out, contract::tag_text);
      put_u32(out, Span::call_site().id);
      put_text(out, text);
      continue;
    }
    const TokenTree& tree = stream[at.tree];
    if (const auto* g = std::get_if<Group>(&tree)) {
      // The frames open around the group's stream, the root's included, are
      // its depth.
      if (contract::too_deep(stack.size())) throw Failure(std::string(nesting_limit_message));
      put_u8(out, contract::tag_group);
      put_u32(out, g->span.id);
      put_u8(out, static_cast<std::uint8_t>(g->delimiter));
      const Place first{0, at.info + 1};
      put_len(out, count_entries(g->stream, first, infos));
      stack.push_back({&g->stream, first});
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      put_u8(out, contract::tag_ident);
      put_u32(out, i->span.id);
      put_text(out, i->text);
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      put_u8(out, contract::tag_punct);
      put_u32(out, p->span.id);
      put_u8(out, static_cast<std::uint8_t>(p->ch));
      put_u8(out, static_cast<std::uint8_t>(p->spacing));
    } else if (const auto* l = std::get_if<Literal>(&tree)) {
      put_u8(out, contract::tag_literal);
      put_u32(out, l->span.id);
      put_text(out, l->repr);
    }
  }
}

// ---- decoding

namespace {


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
      if (contract::too_deep(depth + open.size() + 1)) {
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
    } else if (contract::is_rust_punct(c)) {
      const char next = i + 1 < text.size() ? text[i + 1] : ' ';
      // `'` only as the start of a lifetime, before a non-raw identifier.
      if (c == '\'' && (!is_text_ident_start(next) ||
                        (next == 'r' && i + 2 < text.size() && text[i + 2] == '#')))
        return false;
      // `//` and `/*` would be comments to the compiler's lexer.
      if (c == '/' && (next == '/' || next == '*')) return false;
      const bool joint = c == '\'' || (contract::is_rust_punct(next) && next != '\'');
      target().emplace_back(Punct{c, joint ? Spacing::Joint : Spacing::Alone, span});
      ++i;
    } else {
      return false;
    }
  }
  return open.empty();
}

}  // namespace

// Reads one stream and everything nested in it. Iterative: each open group
// is a frame, and none past the nesting limit is opened.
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
      case contract::tag_group: {
        std::uint8_t delimiter = 0;
        std::uint32_t inner = 0;
        if (!in.take_u8(delimiter) || delimiter > static_cast<std::uint8_t>(Delimiter::None) ||
            !in.take_u32(inner))
          return std::nullopt;
        // The frames open, the root's included, are the group's depth.
        if (contract::too_deep(stack.size())) {
          why = Rejection::TooDeep;
          return std::nullopt;
        }
        stack.push_back({{}, inner, static_cast<Delimiter>(delimiter), span});
        reserve_for(stack.back().stream, inner, in);
        break;
      }
      case contract::tag_ident: {
        std::string text;
        if (!in.take_text(text) || !is_valid_utf8(text) || !is_valid_ident(text))
          return std::nullopt;
        top.stream.emplace_back(Ident{std::move(text), span});
        break;
      }
      case contract::tag_punct: {
        std::uint8_t ch = 0;
        std::uint8_t spacing = 0;
        if (!in.take_u8(ch) || !in.take_u8(spacing) || !contract::is_rust_punct(static_cast<char>(ch)) ||
            spacing > static_cast<std::uint8_t>(Spacing::Joint))
          return std::nullopt;
        top.stream.emplace_back(Punct{static_cast<char>(ch), static_cast<Spacing>(spacing), span});
        break;
      }
      case contract::tag_literal: {
        std::string repr;
        if (!in.take_text(repr) || repr.empty() || !is_valid_utf8(repr)) return std::nullopt;
        top.stream.emplace_back(Literal{std::move(repr), span});
        break;
      }
      case contract::tag_text: {
        std::string text;
        if (runs == TextRuns::No || span != Span::call_site() || !in.take_text(text) ||
            text.empty() || !is_plain_ascii(text))
          return std::nullopt;
        if (!take_text_run(text, stack.size() - 1, top.stream, why)) return std::nullopt;
        break;
      }
      default:
        return std::nullopt;
    }
  }
}

std::vector<std::uint8_t> encode_input(const TokenStream& stream, std::uint32_t span_count) {
  std::vector<std::uint8_t> out;
  put_magic(out);
  put_u32(out, span_count);
  put_stream(out, stream, TextRuns::No);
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
