// The output tokens and their encoding into the result buffer.
#include "tolvane/writer.hpp"

#include "tolvane/error.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

constexpr bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr Delimiter delimiter_of(char c) {
  return c == '(' || c == ')'   ? Delimiter::Parenthesis
         : c == '[' || c == ']' ? Delimiter::Bracket
                                : Delimiter::Brace;
}

}  // namespace

void Writer::fail(Text message) {
  if (!failed()) failure = message;
}

void Writer::text(Text t, Span span) {
  for (usize i = 0; i < t.size && !failed();) {
    const char c = t[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      open_group(delimiter_of(c), span);
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      close_group();
      ++i;
    } else if (c == '"') {
      usize end = i + 1;
      while (end < t.size && t[end] != '"') ++end;
      OutToken lit;
      lit.kind = Kind::Literal;
      lit.span = span;
      lit.stable = t.data + i;
      lit.len = static_cast<u32>(end + 1 - i);
      if (!tokens.push(lit)) return fail(out_of_memory_message);
      i = end + 1;
    } else if (is_word_char(c)) {
      usize end = i;
      while (end < t.size && is_word_char(t[end])) ++end;
      OutToken id;
      id.kind = Kind::Ident;
      id.span = span;
      id.stable = t.data + i;
      id.len = static_cast<u32>(end - i);
      if (!tokens.push(id)) return fail(out_of_memory_message);
      i = end;
    } else {
      const bool joint = i + 1 < t.size && wire::is_rust_punct(t[i + 1]);
      punct(c, joint ? Spacing::Joint : Spacing::Alone, span);
      ++i;
    }
  }
}

void Writer::copy(u32 ref) {
  if (failed()) return;
  const u32 index = ref & ~alone_flag;
  const Token& first = tape[index];
  const u32 last = first.kind == Kind::Group ? first.end : index;
  const u32 base = tokens.size();
  OutToken* out = tokens.extend(last - index + 1);
  if (out == nullptr) return fail(out_of_memory_message);
  for (u32 i = index; i <= last; ++i) {
    const Token& t = tape[i];
    OutToken& o = out[i - index];
    o = OutToken{};
    o.kind = t.kind;
    o.ch = t.ch;
    o.spacing = t.spacing;
    o.delimiter = t.delimiter;
    o.span = t.span;
    o.stable = tape.source + t.text;
    o.len = t.len;
    o.end = t.kind == Kind::Group ? base + (t.end - index) : 0;
  }
  if ((ref & alone_flag) != 0 && first.kind == Kind::Punct) out[0].spacing = Spacing::Alone;
}

void Writer::copy(const Parser& p, const Piece& piece) {
  for (u32 k = 0; k < piece.count; ++k) copy(p.ref(piece, k));
}

void copy_bounds(Writer& w, const Parser& p, Slice bounds) {
  for (u32 i = 0; i < bounds.count; ++i) {
    const Bound& b = p.bounds[bounds.first + i];
    w.copy(p, b.tokens);
    if (b.plus != none) w.copy(b.plus);
  }
}

void Writer::ident(Text name, Span span) {
  if (failed()) return;
  OutToken id;
  id.kind = Kind::Ident;
  id.span = span;
  id.text = arena.bytes.size();
  id.len = static_cast<u32>(name.size);
  if (!arena.add(name) || !tokens.push(id)) return fail(out_of_memory_message);
}

void Writer::punct(char ch, Spacing spacing, Span span) {
  if (failed()) return;
  OutToken p;
  p.kind = Kind::Punct;
  p.ch = ch;
  p.spacing = spacing;
  p.span = span;
  if (!tokens.push(p)) return fail(out_of_memory_message);
}

void Writer::string_literal(Text value, Span span) {
  if (failed()) return;
  OutToken lit;
  lit.kind = Kind::Literal;
  lit.span = span;
  lit.text = arena.bytes.size();
  if (!append_string_literal(arena, value)) return fail(out_of_memory_message);
  lit.len = arena.bytes.size() - lit.text;
  if (!tokens.push(lit)) return fail(out_of_memory_message);
}

void Writer::open_group(Delimiter delimiter, Span span) {
  if (failed()) return;
  OutToken g;
  g.kind = Kind::Group;
  g.delimiter = delimiter;
  g.span = span;
  if (!open.push(tokens.size()) || !tokens.push(g)) return fail(out_of_memory_message);
}

void Writer::close_group() {
  if (failed()) return;
  const u32 group = open.back();
  open.shrink(open.size() - 1);
  tokens[group].end = tokens.size();
  OutToken end;
  end.delimiter = tokens[group].delimiter;
  if (!tokens.push(end)) return fail(out_of_memory_message);
}

Span Writer::located_resolved(Span located, Span resolved) {
  // Derived ids follow the input's; a span count so large that they would
  // not fit keeps the located span, which is what the id would stand for.
  const u32 k = derived.size() / 2;
  if (failed() || tape.span_count >= 0xFFFFFFFFu - k) return located;
  const Span span{tape.span_count + k};
  if (!derived.push(located.id) || !derived.push(resolved.id)) {
    fail(out_of_memory_message);
    return located;
  }
  return span;
}

void Writer::clear() {
  tokens.clear();
  arena.bytes.clear();
  open.clear();
  derived.clear();
}

// ---- encoding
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

namespace {

// Below this many tokens (nested ones counted), a run crosses token by token.
constexpr u32 min_text_run = 8;

struct Encoder {
  Writer& w;  // failed when the output cannot be encoded
  Buf<u8>& out;
  // Per token: how many trees its subtree has when the subtree can stand in
  // a text run at its place, else 0.
  Buf<u32> text_size;
  usize bound = 16;  // bytes the encoding can take at most

  [[nodiscard]] Text text_of(const OutToken& t) const {
    return {t.stable != nullptr ? t.stable : w.arena.bytes.data() + t.text, t.len};
  }
  [[nodiscard]] u32 after(u32 i) const {
    return w.tokens[i].kind == Kind::Group ? w.tokens[i].end + 1 : i + 1;
  }

  // Writing goes through `at` into room made once: plan() bounds the size.
  u8* at = nullptr;

  void u8_(u8 v) { *at++ = v; }
  void u32_(u32 v) {
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
    at[2] = static_cast<u8>(v >> 16);
    at[3] = static_cast<u8>(v >> 24);
    at += 4;
  }
  void raw(Text t) {
    if (t.size > 0) copy_bytes(at, t.data, t.size);
    at += t.size;
  }
  void bytes(Text t) {
    u32_(static_cast<u32>(t.size));
    raw(t);
  }

  static bool is_plain_ascii(Text t) {
    for (usize i = 0; i < t.size; ++i)
      if (t[i] < 0x20 || t[i] >= 0x7F) return false;
    return true;
  }

  // `"..."` with nothing after the closing quote and no quote inside but
  // escaped ones.
  static bool is_plain_string_literal(Text r) {
    if (r.size < 2 || r[0] != '"' || r[r.size - 1] != '"' || !is_plain_ascii(r)) return false;
    for (usize i = 1; i + 1 < r.size; ++i) {
      if (r[i] == '\\') {
        if (++i + 1 >= r.size) return false;  // the closing quote escaped
      } else if (r[i] == '"') {
        return false;
      }
    }
    return true;
  }

  [[nodiscard]] u32 intrinsic_text_size(const OutToken& t) const {
    if (!(t.span == Span::call_site())) return 0;
    switch (t.kind) {
      case Kind::Ident: return is_plain_ascii(text_of(t)) ? 1 : 0;
      case Kind::Literal: return is_plain_string_literal(text_of(t)) ? 1 : 0;
      // An alone `'` would start a character literal.
      case Kind::Punct: return t.ch == '\'' && t.spacing == Spacing::Alone ? 0 : 1;
      case Kind::Group:
      case Kind::End: break;
    }
    return 0;
  }

  // Whether a joint punctuation `p` that `next` follows is joint again in text.
  [[nodiscard]] bool joins_in_text(const OutToken& p, const OutToken& next) const {
    if (p.ch == '\'') return next.kind == Kind::Ident && !text_of(next).starts_with("r#");
    return next.kind == Kind::Punct && next.ch != '\'' &&
           !(p.ch == '/' && (next.ch == '/' || next.ch == '*'));
  }

  // Right to left, one frame per open group: a tree's text size needs the
  // sibling after it (a joint punctuation goes into text only before a tree
  // that does and that it joins), a group's needs all of its children.
  [[nodiscard]] bool plan() {
    const u32 n = w.tokens.size();
    if (text_size.extend(n) == nullptr) return no_room();
    struct Frame {
      bool all = true;
      u32 next = none;
      u32 sum = 0;
    };
    Buf<Frame> frames;
    if (!frames.push(Frame{})) return no_room();
    for (u32 i = n; i-- > 0;) {
      const OutToken& t = w.tokens[i];
      if (t.kind == Kind::End) {
        if (!frames.push(Frame{})) return no_room();
        bound += 2;  // a closer and its blank in text
        continue;
      }
      u32 size = 1;
      u32 text = 0;
      if (t.kind == Kind::Group) {
        const Frame inner = frames.back();
        frames.shrink(frames.size() - 1);
        // The group's depth is the number of streams open around its own.
        if (frames.size() > max_nesting_depth) {
          w.fail(wire::nesting_limit_message);
          return false;
        }
        size = 1 + inner.sum;
        if (inner.all && t.span == Span::call_site() && t.delimiter != Delimiter::None) text = size;
      } else {
        text = intrinsic_text_size(t);
      }
      Frame& parent = frames.back();
      if (text != 0 && t.kind == Kind::Punct && t.spacing == Spacing::Joint &&
          (parent.next == none || text_size[parent.next] == 0 ||
           !joins_in_text(t, w.tokens[parent.next])))
        text = 0;
      text_size[i] = text;
      // As an entry of its own or inside a text run, never more than this.
      bound += 14 + t.len;
      parent.all = parent.all && text != 0;
      parent.sum += size;
      parent.next = i;
    }
    return true;
  }

  // The end of the text run starting at `i` in a stream ending at `end`, or
  // `i` when the trees there are no run long enough.
  [[nodiscard]] u32 run_end(u32 i, u32 end) const {
    u32 j = i;
    u32 count = 0;
    while (j < end && text_size[j] != 0) {
      count += text_size[j];
      j = after(j);
    }
    return count >= min_text_run ? j : i;
  }

  [[nodiscard]] u32 count_entries(u32 i, u32 end) const {
    u32 count = 0;
    while (i < end) {
      const u32 run = run_end(i, end);
      i = run != i ? run : after(i);
      ++count;
    }
    return count;
  }

  // The text goes straight into the result, its length patched in after.
  void put_text(u32 i, u32 end) {
    u8_(wire::tag_text);
    u32_(Span::call_site().id);
    u8* const length_at = at;
    u32_(0);
    const auto add = [&](char c) { *at++ = static_cast<u8>(c); };
    for (u32 k = i; k < end; ++k) {
      const OutToken& t = w.tokens[k];
      const int d = t.delimiter == Delimiter::Parenthesis ? 0 : t.delimiter == Delimiter::Bracket ? 1 : 2;
      switch (t.kind) {
        case Kind::Group: add("([{"[d]); add(' '); break;
        case Kind::End: add(")]}"[d]); add(' '); break;
        case Kind::Ident:
        case Kind::Literal: {
          raw(text_of(t));
          add(' ');
          break;
        }
        case Kind::Punct:
          add(t.ch);
          if (t.spacing == Spacing::Alone) add(' ');
          break;
      }
    }
    const auto n = static_cast<u32>(at - length_at - 4);
    for (u32 k = 0; k < 4; ++k) length_at[k] = static_cast<u8>(n >> (8 * k));
  }

  void put_token(const OutToken& t) {
    switch (t.kind) {
      case Kind::Ident: u8_(wire::tag_ident); u32_(t.span.id); bytes(text_of(t)); break;
      case Kind::Literal: u8_(wire::tag_literal); u32_(t.span.id); bytes(text_of(t)); break;
      case Kind::Punct:
        u8_(wire::tag_punct);
        u32_(t.span.id);
        u8_(static_cast<u8>(t.ch));
        u8_(static_cast<u8>(t.spacing));
        break;
      case Kind::Group:  // put_stream writes groups
      case Kind::End: break;
    }
  }

  // Iterative, like every walk over tokens: one frame per open group.
  [[nodiscard]] bool put_stream() {
    struct Frame {
      u32 pos;
      u32 end;
    };
    Buf<Frame> stack;
    if (!stack.push(Frame{0, w.tokens.size()})) return no_room();
    u32_(count_entries(0, w.tokens.size()));
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.pos >= top.end) {
        stack.shrink(stack.size() - 1);
        continue;
      }
      const u32 i = top.pos;
      const u32 run = run_end(i, top.end);
      if (run != i) {
        put_text(i, run);
        top.pos = run;
        continue;
      }
      const OutToken& t = w.tokens[i];
      top.pos = after(i);
      if (t.kind != Kind::Group) {
        put_token(t);
        continue;
      }
      u8_(wire::tag_group);
      u32_(t.span.id);
      u8_(static_cast<u8>(t.delimiter));
      u32_(count_entries(i + 1, t.end));
      if (!stack.push(Frame{i + 1, t.end})) return no_room();
    }
    return true;
  }

  bool no_room() {
    w.fail(out_of_memory_message);
    return false;
  }
};

[[nodiscard]] bool put_magic(Buf<u8>& out, u8 status) {
  const u8 head[5] = {static_cast<u8>(wire::magic[0]), static_cast<u8>(wire::magic[1]),
                      static_cast<u8>(wire::magic[2]), static_cast<u8>(wire::magic[3]), status};
  return out.append(head, 5);
}

}  // namespace

bool encode_result(Writer& w, Buf<u8>& out) {
  out.clear();
  Encoder e{w, out, {}};
  if (!out.reserve(2048) || !put_magic(out, wire::status_tokens)) return e.no_room();
  if (!e.plan()) return false;
  const u32 start = out.size();
  const usize size = e.bound + 4 + 4 * static_cast<usize>(w.derived.size());
  // A result longer than a u32 counts cannot be written.
  if (size > 0xFFFFFFFFu - start) return e.no_room();
  u8* const base = out.extend(static_cast<u32>(size));
  if (base == nullptr) return e.no_room();
  e.at = base;
  if (!w.derived.empty()) {
    // Derived spans come first, so every id is known before it is used.
    out[start - 1] = wire::status_derived_spans;
    e.u32_(w.derived.size() / 2);
    for (u32 k = 0; k < w.derived.size(); ++k) e.u32_(w.derived[k]);
  }
  if (!e.put_stream()) return false;
  out.shrink(start + static_cast<u32>(e.at - base));
  return true;
}

bool encode_failure(Text message, Buf<u8>& out) {
  out.clear();
  String valid;
  if (!put_magic(out, wire::status_failure) || !append_valid_utf8(valid, message)) return false;
  const Text t = valid.text();
  const u32 n = static_cast<u32>(t.size);
  const u8 len[4] = {static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16),
                     static_cast<u8>(n >> 24)};
  return out.append(len, 4) && out.append(reinterpret_cast<const u8*>(t.data), n);
}

}  // namespace tolvane
