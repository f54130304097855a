// The output tokens, in the order they print: templates, copies of input
// trees and single tokens (encode.cpp makes the result buffer of them).
#include "writer.hpp"

#include "invariant.hpp"
#include "text.hpp"
#include "tolvane/text_rules.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {
namespace {

constexpr Delimiter delimiter_of(char c) {
  return c == '(' || c == ')'   ? Delimiter::Parenthesis
         : c == '[' || c == ']' ? Delimiter::Bracket
                                : Delimiter::Brace;
}

}  // namespace

// Qualified because the member's own name hides the namespace function inside the class.
void Writer::fail(Text message) { tolvane::fail(problem, message, {}); }

void Writer::out_of_memory() { tolvane::out_of_memory(problem); }

namespace {

// A template's tokens, every one at `span` but `@word`s; each `$` copies the
// next of the `left` trees at `holes`. Once the writer has failed, every
// write is a no-op; a word that cannot be added ends the run.
void run(Writer& w, const char* t, Span span, const TreeRef* holes, u32 left) {
  for (const char* at = t; *at != 0; ++at) {
    const char c = *at;
    if (c == ' ') continue;
    if (c == '$') {
      TOLVANE_ASSERT(left > 0);
      if (left-- > 0) w.copy(*holes++);
    } else if (c == '(' || c == '[' || c == '{') {
      w.open_group(delimiter_of(c), span);
    } else if (c == ')' || c == ']' || c == '}') {
      w.close_group();
    } else if (c == '"' || c == '@' || ident_chars.has[static_cast<unsigned char>(c)]) {
      const char* end = at + 1;
      if (c == '"') {
        while (*end != '"') ++end;
        ++end;
      } else {
        while (ident_chars.has[static_cast<unsigned char>(*end)]) ++end;
      }
      OutToken* token = w.add(c == '"' ? Kind::Literal : Kind::Ident,
                              c == '@' ? Span::mixed_site() : span);
      if (token == nullptr) return;
      token->stable = c == '@' ? at + 1 : at;
      token->len = static_cast<u32>(end - token->stable);
      at = end - 1;
    } else {
      const bool joint = at[1] != 0 && (wire::is_rust_punct(at[1]) || c == '\'');
      w.punct(c, joint ? Spacing::Joint : Spacing::Alone, span);
    }
  }
}

}  // namespace

void Writer::text(const char* t) { run(*this, t, Span::call_site(), nullptr, 0); }

void Writer::text(const char* t, TreeRef a, TreeRef b) {
  const TreeRef holes[2] = {a, b};
  run(*this, t, Span::call_site(), holes, 2);
}

void Writer::text(const char* t, Span span) { run(*this, t, span, nullptr, 0); }

void Writer::copy(TreeRef ref) {
  if (failed()) return;
  const u32 index = ref.index();
  TOLVANE_ASSERT(index < tape.tokens.size());
  const Token* const in = tape.tokens.data() + index;
  const u32 count = (in[0].kind == Kind::Group ? in[0].end : index) - index + 1;
  const u32 base = tokens.size();
  OutToken* const out = tokens.extend(count);
  if (out == nullptr) return out_of_memory();
  const Token* from = in;
  for (OutToken* o = out; o != out + count; ++o, ++from) {
    static_cast<Token&>(*o) = *from;
    o->stable = tape.source + from->text;
    if (from->kind == Kind::Group) o->end = base + (from->end - index);
  }
  if (ref.is_alone() && in[0].kind == Kind::Punct) out[0].spacing = Spacing::Alone;
}

void Writer::copy(const Parser& p, const Piece& piece) {
  for (u32 k = 0; k < piece.count; ++k) copy(p.ref(piece, k));
}

OutToken* Writer::add(Kind kind, Span span) {
  OutToken* token = failed() ? nullptr : tokens.extend(1);
  if (token == nullptr) {
    out_of_memory();
    return nullptr;
  }
  *token = OutToken{};
  token->kind = kind;
  token->span = span;
  return token;
}

void Writer::ident(Text name, Span span) {
  const u32 at = arena.bytes.size();
  if (failed() || !arena.add(name)) return out_of_memory();
  if (OutToken* id = add(Kind::Ident, span)) {
    id->text = at;
    id->len = static_cast<u32>(name.size);
  }
}

void Writer::punct(char ch, Spacing spacing, Span span) {
  if (OutToken* p = add(Kind::Punct, span)) {
    p->ch = ch;
    p->spacing = spacing;
  }
}

void Writer::string_literal(Text value, Span span) {
  const u32 at = arena.bytes.size();
  if (failed() || !append_string_literal(arena, value)) return out_of_memory();
  if (OutToken* lit = add(Kind::Literal, span)) {
    lit->text = at;
    lit->len = arena.bytes.size() - at;
  }
}

void Writer::open_group(Delimiter delimiter, Span span) {
  if (failed() || !open.push(tokens.size())) return out_of_memory();
  if (OutToken* g = add(Kind::Group, span)) g->delimiter = delimiter;
}

void Writer::close_group() {
  if (failed()) return;
  TOLVANE_ASSERT(!open.empty());
  const u32 group = open.back();
  open.shrink(open.size() - 1);
  OutToken& opener = tokens.data()[group];
  opener.end = tokens.size();
  const Delimiter delimiter = opener.delimiter;
  if (OutToken* end = add(Kind::End, Span{})) end->delimiter = delimiter;
}

Span Writer::located_resolved(Span located, Span resolved) {
  // Derived ids follow the input's, which leave room for them
  // (wire::max_input_span_count); should they not fit all the same, the
  // located span stands in, which is what the id would stand for.
  const u32 k = derived.size() / 2;
  // Two ids are stored per pair, so with span_count 10 and one pair present, k is 1 and the new id
  // 11.
  if (failed() || tape.span_count >= 0xFFFFFFFFu - k) return located;
  const Span span{tape.span_count + k};
  if (!derived.push(located.id) || !derived.push(resolved.id)) {
    out_of_memory();
    return located;
  }
  return span;
}

// Cleared together because tokens hold arena offsets and derived span ids, and `open` holds token
// indices.
void Writer::clear() {
  tokens.clear();
  arena.bytes.clear();
  open.clear();
  derived.clear();
}

}  // namespace tolvane
