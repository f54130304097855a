// The output tokens, in the order they print: templates, copies of input
// trees and single tokens (encode.cpp makes the result buffer of them).
#include "writer.hpp"

#include "invariant.hpp"
#include "tolvane/text_rules.hpp"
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

void Writer::fail(Text message) { tolvane::fail(problem, message, {}); }

void Writer::out_of_memory() { tolvane::out_of_memory(problem); }

void Writer::text(Text t, Span span) {
  for (usize i = 0; i < t.size;) {
    const char c = t[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (failed()) return;
    if (c == '(' || c == '[' || c == '{') {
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
      if (!tokens.push(lit)) return out_of_memory();
      i = end + 1;
    } else if (is_word_char(c)) {
      usize end = i;
      while (end < t.size && is_word_char(t[end])) ++end;
      OutToken id;
      id.kind = Kind::Ident;
      id.span = span;
      id.stable = t.data + i;
      id.len = static_cast<u32>(end - i);
      if (!tokens.push(id)) return out_of_memory();
      i = end;
    } else {
      const bool joint = i + 1 < t.size && (wire::is_rust_punct(t[i + 1]) || c == '\'');
      punct(c, joint ? Spacing::Joint : Spacing::Alone, span);
      ++i;
    }
  }
}

void Writer::copy(TreeRef ref) {
  if (failed()) return;
  const u32 index = ref.index();
  const Token& first = tape[index];
  const u32 last = first.kind == Kind::Group ? first.end : index;
  const u32 base = tokens.size();
  OutToken* out = tokens.extend(last - index + 1);
  if (out == nullptr) return out_of_memory();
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
  if (ref.is_alone() && first.kind == Kind::Punct) out[0].spacing = Spacing::Alone;
}

void Writer::copy(const Parser& p, const Piece& piece) {
  for (u32 k = 0; k < piece.count; ++k) copy(p.ref(piece, k));
}

void Writer::ident(Text name, Span span) {
  if (failed()) return;
  OutToken id;
  id.kind = Kind::Ident;
  id.span = span;
  id.text = arena.bytes.size();
  id.len = static_cast<u32>(name.size);
  if (!arena.add(name) || !tokens.push(id)) return out_of_memory();
}

void Writer::punct(char ch, Spacing spacing, Span span) {
  if (failed()) return;
  OutToken p;
  p.kind = Kind::Punct;
  p.ch = ch;
  p.spacing = spacing;
  p.span = span;
  if (!tokens.push(p)) return out_of_memory();
}

void Writer::string_literal(Text value, Span span) {
  if (failed()) return;
  OutToken lit;
  lit.kind = Kind::Literal;
  lit.span = span;
  lit.text = arena.bytes.size();
  if (!append_string_literal(arena, value)) return out_of_memory();
  lit.len = arena.bytes.size() - lit.text;
  if (!tokens.push(lit)) return out_of_memory();
}

void Writer::open_group(Delimiter delimiter, Span span) {
  if (failed()) return;
  OutToken g;
  g.kind = Kind::Group;
  g.delimiter = delimiter;
  g.span = span;
  if (!open.push(tokens.size()) || !tokens.push(g)) return out_of_memory();
}

void Writer::close_group() {
  if (failed()) return;
  TOLVANE_ASSERT(!open.empty());
  const u32 group = open.back();
  open.shrink(open.size() - 1);
  tokens[group].end = tokens.size();
  OutToken end;
  end.delimiter = tokens[group].delimiter;
  if (!tokens.push(end)) return out_of_memory();
}

Span Writer::located_resolved(Span located, Span resolved) {
  // Derived ids follow the input's, which leave room for them
  // (wire::max_input_span_count); should they not fit all the same, the
  // located span stands in, which is what the id would stand for.
  const u32 k = derived.size() / 2;
  if (failed() || tape.span_count >= 0xFFFFFFFFu - k) return located;
  const Span span{tape.span_count + k};
  if (!derived.push(located.id) || !derived.push(resolved.id)) {
    out_of_memory();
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

}  // namespace tolvane
