// The result encoder: the writer's tokens, or a failure message, into the
// result buffer that crosses the C ABI (tolvane/wire.hpp has the layout).
#include "encode.hpp"

#include "invariant.hpp"
#include "problem.hpp"
#include "text.hpp"
#include "tolvane/wire.hpp"

namespace tolvane {

// Runs of call-site trees cross as text entries; tolvane/text_rules.hpp has
// the rule for what a run may hold.

namespace {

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

  [[nodiscard]] u32 intrinsic_text_size(const OutToken& t) const {
    if (!(t.span == Span::call_site())) return 0;
    switch (t.kind) {
      case Kind::Ident: {
        const Text text = text_of(t);
        return wire::is_plain_ascii(text.data, text.size) ? 1 : 0;
      }
      case Kind::Literal: {
        const Text text = text_of(t);
        return wire::is_plain_string_literal(text.data, text.size) ? 1 : 0;
      }
      case Kind::Punct: return wire::punct_in_text(t.ch, t.spacing == Spacing::Alone) ? 1 : 0;
      case Kind::Group:
      case Kind::End: break;
    }
    return 0;
  }

  // Whether a joint punctuation `p` that `next` follows is joint again in text.
  [[nodiscard]] bool joins_in_text(const OutToken& p, const OutToken& next) const {
    if (next.kind == Kind::Punct) return wire::joins_punct_in_text(p.ch, next.ch);
    if (next.kind != Kind::Ident) return false;
    const Text text = text_of(next);
    return wire::joins_ident_in_text(p.ch, text.data, text.size);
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
        // The streams open around the group's own, the outermost included,
        // are its depth.
        if (wire::too_deep(frames.size())) {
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
    return count >= wire::min_text_run ? j : i;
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

  // Iterative, like every walk over tokens: one frame per open stream, with
  // the place of its entry count, patched in when the stream ends.
  [[nodiscard]] bool put_stream() {
    struct Frame {
      u32 pos;
      u32 end;
      u8* count_at;
      u32 count;
    };
    Buf<Frame> stack;
    if (!stack.push(Frame{0, w.tokens.size(), at, 0})) return no_room();
    u32_(0);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.pos >= top.end) {
        for (u32 k = 0; k < 4; ++k) top.count_at[k] = static_cast<u8>(top.count >> (8 * k));
        stack.shrink(stack.size() - 1);
        continue;
      }
      ++top.count;
      const u32 i = top.pos;
      const u32 run = run_end(i, top.end);
      if (run != i) {
        put_text(i, run);
        top.pos = run;
        continue;
      }
      const OutToken& t = w.tokens[i];
      top.pos = after(i);
      switch (t.kind) {
        case Kind::Ident: u8_(wire::tag_ident); break;
        case Kind::Literal: u8_(wire::tag_literal); break;
        case Kind::Punct: u8_(wire::tag_punct); break;
        case Kind::Group: u8_(wire::tag_group); break;
        case Kind::End: break;  // after() steps over a group's End
      }
      u32_(t.span.id);
      if (t.kind == Kind::Punct) {
        u8_(static_cast<u8>(t.ch));
        u8_(static_cast<u8>(t.spacing));
      } else if (t.kind != Kind::Group) {
        bytes(text_of(t));
      } else {
        u8_(static_cast<u8>(t.delimiter));
        u8* const count_at = at;
        u32_(0);
        if (!stack.push(Frame{i + 1, t.end, count_at, 0})) return no_room();
      }
    }
    return true;
  }

  bool no_room() {
    w.out_of_memory();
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
  // plan() bounds every write above by arithmetic alone.
  TOLVANE_ASSERT(e.at >= base && static_cast<usize>(e.at - base) <= size);
  out.shrink(start + static_cast<u32>(e.at - base));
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
