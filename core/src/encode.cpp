// The result encoder: the writer's tokens, or a failure message, into the
// result buffer that crosses the C ABI (tolvane/wire.hpp has the layout).
//
// Every token goes through the two walks here, and the core is compiled
// unoptimised: they index the tokens through raw pointers, with no accessor
// call per token.
#include "encode.hpp"

#include "invariant.hpp"
#include "problem.hpp"
#include "text.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {

// Runs of call-site trees cross as text entries; tolvane/text_rules.hpp has
// the rule for what a run may hold.

namespace {

// A token's entry is tagged with its kind, a group's with its delimiter,
// which also picks its characters in text.
static_assert(static_cast<u8>(Kind::Group) == wire::tag_group &&
                  static_cast<u8>(Kind::Ident) == wire::tag_ident &&
                  static_cast<u8>(Kind::Punct) == wire::tag_punct &&
                  static_cast<u8>(Kind::Literal) == wire::tag_literal,
              "kinds are tags");
static_assert(wire::delimiter_parenthesis == 0 && wire::delimiter_brace == 1 &&
                  wire::delimiter_bracket == 2,
              "delimiters index \"({[\"");

// Writes `v` little-endian at `at`, and moves `at` past it.
void put_u32(u8*& at, u32 v) {
  at[0] = static_cast<u8>(v);
  at[1] = static_cast<u8>(v >> 8);
  at[2] = static_cast<u8>(v >> 16);
  at[3] = static_cast<u8>(v >> 24);
  at += 4;
}

bool no_room(Writer& w) {
  w.out_of_memory();
  return false;
}

// Right to left, one frame per open group: a tree's text size (how many
// trees its subtree has when the subtree can stand in a text run at its
// place, else 0) needs the sibling after it (a joint punctuation goes into
// text only before a tree that does and that it joins), a group's needs all
// of its children. Adds to `bound` what the encoding can take at most. Every
// token's text is made `stable`: the arena no longer grows.
bool plan(Writer& w, u32* text_size, usize& bound) {
  struct Frame {
    bool all;
    u32 next;
    u32 sum;
  };
  Frame frames[max_nesting_depth + 1];
  Frame* top = frames;  // the innermost stream's
  *top = {true, none, 0};
  OutToken* const tokens = w.tokens.data();
  const char* const arena = w.arena.bytes.data();
  for (u32 i = w.tokens.size(); i-- > 0;) {
    OutToken& t = tokens[i];
    if (t.stable == nullptr) t.stable = arena + t.text;
    if (t.kind == Kind::End) {
      // The streams open around the group's own, the outermost included,
      // are its depth.
      if (wire::too_deep(static_cast<usize>(top - frames) + 1)) {
        w.fail(wire::nesting_limit_message);
        return false;
      }
      *++top = {true, none, 0};
      bound += 2;  // a closer and its blank in text
      continue;
    }
    const bool call_site = t.span.id == wire::call_site_span_id;
    u32 size = 1;
    u32 text = 0;
    if (t.kind == Kind::Group) {
      const Frame& inner = *top--;
      size = 1 + inner.sum;
      if (inner.all && call_site && t.delimiter != Delimiter::None) text = size;
    } else if (call_site && t.kind == Kind::Ident) {
      text = wire::is_plain_ascii(t.stable, t.len) ? 1 : 0;
    } else if (call_site && t.kind == Kind::Literal) {
      text = wire::is_plain_string_literal(t.stable, t.len) ? 1 : 0;
    } else if (call_site && t.spacing == Spacing::Alone) {
      text = wire::punct_in_text(t.ch, true) ? 1 : 0;
    } else if (call_site) {
      // A joint punctuation: only before a tree in text that it joins.
      const u32 next = top->next;
      const OutToken* n = next == none || text_size[next] == 0 ? nullptr : &tokens[next];
      const bool joins =
          n == nullptr               ? false
          : n->kind == Kind::Punct   ? wire::joins_punct_in_text(t.ch, n->ch)
          : n->kind == Kind::Ident   ? wire::joins_ident_in_text(t.ch, n->stable, n->len)
                                     : false;
      text = joins && wire::punct_in_text(t.ch, false) ? 1 : 0;
    }
    text_size[i] = text;
    // As an entry of its own or inside a text run, never more than this.
    bound += 14 + t.len;
    top->all = top->all && text != 0;
    top->sum += size;
    top->next = i;
  }
  return true;
}

// The text entry of the tokens [i, end), straight into the result, its
// length patched in after.
u8* put_text(const OutToken* tokens, u32 i, u32 end, u8* at) {
  *at++ = wire::tag_text;
  put_u32(at, wire::call_site_span_id);
  u8* length_at = at;
  at += 4;
  for (u32 k = i; k < end; ++k) {
    const OutToken& t = tokens[k];
    switch (t.kind) {
      case Kind::Group: *at++ = static_cast<u8>("({["[static_cast<u8>(t.delimiter)]); break;
      case Kind::End: *at++ = static_cast<u8>(")}]"[static_cast<u8>(t.delimiter)]); break;
      case Kind::Ident:
      case Kind::Literal:
        if (t.len > 0) copy_bytes(at, t.stable, t.len);
        at += t.len;
        break;
      case Kind::Punct:
        *at++ = static_cast<u8>(t.ch);
        if (t.spacing == Spacing::Joint) continue;
        break;
    }
    *at++ = ' ';
  }
  put_u32(length_at, static_cast<u32>(at - length_at - 4));
  return at;
}

// The stream of every token, at `at`; returns its end, or null when out of
// memory. Iterative, like every walk over tokens: one frame per open
// stream, with the place of its entry count, patched in when the stream
// ends. plan() bounds the depth; the frames are not on the stack, where
// more than a page would need cl's and MinGW's stack probe, a C runtime
// function.
u8* put_stream(const Writer& w, const u32* text_size, u8* at) {
  struct Frame {
    u32 pos;
    u32 end;
    u32 plain;  // no text run starts before this token
    u32 count;
    u8* count_at;
  };
  Buf<Frame> frames;
  Frame* const stack = frames.extend(max_nesting_depth + 1);
  if (stack == nullptr) return nullptr;
  Frame* top = stack;  // the innermost stream's
  const OutToken* const tokens = w.tokens.data();
  *top = {0, w.tokens.size(), 0, 0, at};
  at += 4;
  while (true) {
    if (top->pos >= top->end) {
      put_u32(top->count_at, top->count);
      if (top == stack) return at;
      --top;
      continue;
    }
    ++top->count;
    const u32 i = top->pos;
    if (i >= top->plain) {
      // The trees from `i` that can stand in text: a run when they are
      // enough, else none from here to the last of them, which hold fewer.
      u32 j = i;
      u32 count = 0;
      while (j < top->end && text_size[j] != 0) {
        count += text_size[j];
        j = tokens[j].kind == Kind::Group ? tokens[j].end + 1 : j + 1;
      }
      if (count >= wire::min_text_run) {
        at = put_text(tokens, i, j, at);
        top->pos = j;
        continue;
      }
      top->plain = j;
    }
    const OutToken& t = tokens[i];
    top->pos = t.kind == Kind::Group ? t.end + 1 : i + 1;  // a stream never meets an End
    *at++ = static_cast<u8>(t.kind);
    put_u32(at, t.span.id);
    if (t.kind == Kind::Punct) {
      *at++ = static_cast<u8>(t.ch);
      *at++ = static_cast<u8>(t.spacing);
    } else if (t.kind != Kind::Group) {
      put_u32(at, t.len);
      if (t.len > 0) copy_bytes(at, t.stable, t.len);
      at += t.len;
    } else {
      *at++ = static_cast<u8>(t.delimiter);
      *++top = {i + 1, t.end, i + 1, 0, at};
      at += 4;
    }
  }
}

[[nodiscard]] bool put_magic(Buf<u8>& out, u8 status) {
  const u8 head[5] = {static_cast<u8>(wire::magic[0]), static_cast<u8>(wire::magic[1]),
                      static_cast<u8>(wire::magic[2]), static_cast<u8>(wire::magic[3]), status};
  return out.append(head, 5);
}

}  // namespace

bool encode_result(Writer& w, Buf<u8>& out) {
  out.clear();
  if (!out.reserve(2048) || !put_magic(out, wire::status_tokens)) return no_room(w);
  Buf<u32> text_size;
  u32* const sizes = text_size.extend(w.tokens.size());
  if (sizes == nullptr) return no_room(w);
  usize bound = 16;  // bytes the encoding can take at most
  if (!plan(w, sizes, bound)) return false;
  const u32 start = out.size();
  const u32 derived = w.derived.size();
  const usize size = bound + 4 + 4 * static_cast<usize>(derived);
  // A result longer than a u32 counts cannot be written.
  if (size > 0xFFFFFFFFu - start) return no_room(w);
  u8* const base = out.extend(static_cast<u32>(size));
  if (base == nullptr) return no_room(w);
  u8* at = base;
  if (derived > 0) {
    // Derived spans come first, so every id is known before it is used.
    base[-1] = wire::status_derived_spans;
    put_u32(at, derived / 2);
    const u32* ids = w.derived.data();
    for (u32 k = 0; k < derived; ++k) put_u32(at, ids[k]);
  }
  at = put_stream(w, sizes, at);
  if (at == nullptr) return no_room(w);
  // plan() bounds every write above by arithmetic alone.
  TOLVANE_ASSERT(at >= base && static_cast<usize>(at - base) <= size);
  out.shrink(start + static_cast<u32>(at - base));
  return true;
}

bool encode_failure(const Problem& failure, Buf<u8>& out) {
  out.clear();
  String valid;
  if (!put_magic(out, wire::status_failure) || !append_valid_utf8(valid, failure.text()))
    return false;
  const Text t = valid.text();
  const u32 head[3] = {failure.range.first.id, failure.range.last.id, static_cast<u32>(t.size)};
  u8 bytes[12];
  for (u32 k = 0; k < 12; ++k) bytes[k] = static_cast<u8>(head[k / 4] >> (8 * (k % 4)));
  return out.append(bytes, 12) && out.append(reinterpret_cast<const u8*>(t.data), head[2]);
}

}  // namespace tolvane
