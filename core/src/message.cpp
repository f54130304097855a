// Reading messages from attributes, cleaning doc text, the format shorthand,
// and the write calls.
#include "message.hpp"

namespace tolvane {
namespace {

// Unicode White_Space, as Rust's `str::trim` uses it.
constexpr bool is_white_space(u32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length of the UTF-8 sequence led by `lead`; 1 for a stray byte, so that
// malformed text is stepped over rather than misread.
usize sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

u32 decode_at(Text s, usize i, usize len) {
  const auto b = [&](usize k) { return static_cast<u32>(static_cast<unsigned char>(s[k])); };
  switch (len) {
    case 2: return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    case 3: return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    case 4:
      return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
             (b(i + 3) & 0x3F);
    default: return b(i) < 0x80 ? b(i) : 0xFFFD;  // a stray byte is no white space
  }
}

Text trim_start(Text s) {
  usize i = 0;
  while (i < s.size) {
    const usize len = sequence_length(static_cast<unsigned char>(s[i]));
    if (len > s.size - i || !is_white_space(decode_at(s, i, len))) break;
    i += len;
  }
  return s.from(i);
}

Text trim_end(Text s) {
  usize end = s.size;
  while (end > 0) {
    // Step back over continuation bytes to the start of the last character.
    usize start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
      --start;
    const usize len = sequence_length(static_cast<unsigned char>(s[start]));
    if (start + len != end) start = end - 1;  // not a well-formed character: judge the byte alone
    if (!is_white_space(decode_at(s, start, end - start))) break;
    end = start;
  }
  return s.sub(0, end);
}

Text trim(Text s) { return trim_end(trim_start(s)); }

// The string literal of a doc attribute (its tape index), its value
// appended to `value`; or false with the "not implemented" failure at the
// attribute.
bool doc_literal(Parser& p, const Attribute& attr, String& value, u32& literal) {
  if (attr.kind == MetaKind::NameValue) {
    switch (as_string_literal(p, attr.value, literal, value)) {
      case StringValue::Read: return true;
      case StringValue::NotAString: break;
      case StringValue::OutOfMemory: return out_of_memory(p.problem);
    }
  }
  return fail(p.problem, doc_form_failure, attribute_range(p, attr));
}

bool read_tolvane_attribute(Parser& p, const Attribute& attr, Messages& m, Display& out) {
  u32 lit = none;
  out.value.offset = m.text.bytes.size();
  if (!parse_string_argument(p, attr, lit, m.text)) {
    if (p.problem.is_failure()) return false;
    // The error's text, as a string literal writes it: Error("...").
    String message;
    if (!message.add(tolvane_argument_failure) || !message.add(": Error(") ||
        !append_string_literal(message, p.problem.message.text()) || !message.add(')'))
      return out_of_memory(p.problem);
    return fail(p.problem, message.text(), attribute_range(p, attr));
  }
  out.literal = lit;
  out.span = p.tape[lit].span;
  out.value.size = m.text.bytes.size() - out.value.offset;
  return true;
}

bool read_doc_attributes(Parser& p, const AttrsHelper& reader, Slice attrs, Messages& m,
                         Display& out) {
  bool first = true;
  String doc;
  out.value.offset = m.text.bytes.size();
  const u32 lines_mark = m.lines.size();
  for (u32 i = 0; i < attrs.count; ++i) {
    const Attribute& attr = p.attrs[attrs.first + i];
    if (!is_ident_path(p, attr, "doc")) continue;
    doc.bytes.clear();
    u32 lit = none;
    if (!doc_literal(p, attr, doc, lit)) return false;
    if (first) out.span = p.tape[lit].span;
    const u32 mark = m.text.bytes.size();
    if (!first && !m.text.add(' ')) return out_of_memory(p.problem);
    const u32 cleaned = m.text.bytes.size();
    if (!clean_doc_text(doc.text(), m.text)) return out_of_memory(p.problem);
    if (m.text.bytes.size() == cleaned) {
      if (!reader.ignore_extra_doc_attributes)
        return fail(p.problem, paragraph_failure, attribute_range(p, attr));
      m.text.bytes.shrink(mark);
      break;
    }
    if (!first && !m.lines.push(DocLine{cleaned - out.value.offset, p.tape[lit].span}))
      return out_of_memory(p.problem);
    first = false;
  }
  out.value.size = m.text.bytes.size() - out.value.offset;
  out.lines = Slice{lines_mark, m.lines.size() - lines_mark};
  out.literal = none;
  return true;
}

// Plain ASCII ranges on the byte: a UTF-8 lead or continuation byte is never
// in them, so non-ASCII characters end a name like any other character.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

}  // namespace

bool clean_doc_text(Text value, String& out) {
  // Trailing white space of the whole is trimmed once every line is in.
  const u32 start = out.bytes.size();
  if (value.size > 0 && value[value.size - 1] == '\n') value.size -= 1;
  bool first = true;
  while (true) {
    usize nl = 0;
    while (nl < value.size && value[nl] != '\n') ++nl;
    Text line = trim(value.sub(0, nl));
    while (line.size > 0 && line[0] == '*') line = line.from(1);
    if ((!first && !out.add('\n')) || !out.add(trim(line))) return false;
    first = false;
    if (nl == value.size) break;
    value = value.from(nl + 1);
  }
  const Text all{out.bytes.data() + start, out.bytes.size() - start};
  const Text kept = trim(all);
  // Trimming the whole only ever removes from both ends: move what is kept.
  const usize skip = static_cast<usize>(kept.data - all.data);
  if (skip > 0 && kept.size > 0) move_bytes(out.bytes.data() + start, kept.data, kept.size);
  out.bytes.shrink(start + static_cast<u32>(kept.size));
  return true;
}

AttrsHelper AttrsHelper::make(const Parser& p, Slice attrs) {
  AttrsHelper reader;
  reader.ignore_extra_doc_attributes =
      find_attribute(p, attrs, "ignore_extra_doc_attributes") != nullptr;
  reader.prefix_enum_doc_attributes =
      find_attribute(p, attrs, "prefix_enum_doc_attributes") != nullptr;
  return reader;
}

bool AttrsHelper::display(Parser& p, Slice attrs, Messages& m, Display& out) const {
  out = Display{};
  if (const Attribute* explicit_attr = find_attribute(p, attrs, "tolvane")) {
    if (!read_tolvane_attribute(p, *explicit_attr, m, out)) return false;
  } else {
    if (find_attribute(p, attrs, "doc") == nullptr) return true;
    if (!read_doc_attributes(p, *this, attrs, m, out)) return false;
  }
  out.present = true;
  return expand_shorthand(m, out) || out_of_memory(p.problem);
}

bool expand_shorthand(Messages& m, Display& display) {
  // The rewritten text and the names go to the end of the arena; when one
  // placeholder cannot be rewritten, or memory runs out, both are dropped
  // again.
  const u32 text_mark = m.text.bytes.size();
  const u32 args_mark = m.args.size();
  const auto drop = [&](bool result) {
    m.text.bytes.shrink(text_mark);
    m.args.shrink(args_mark);
    return result;
  };
  const auto give_up = [&] { return drop(true); };
  const auto no_room = [&] { return drop(false); };
  // The value is read by offset: the arena may move while it grows.
  const Stretch value = display.value;
  if (!m.text.bytes.reserve(text_mark + value.size * 2 + 16)) return false;
  const Stretch rewritten{text_mark, 0};
  // Names are collected as places in the value, then copied after the text.
  struct Name {
    u32 offset;
    u32 size;
    bool positional;  // `_` and the digits as written (`{007}` names `_007`)
  };
  Buf<Name> names;
  usize i = 0;
  const auto at = [&](usize k) { return m.text.bytes[value.offset + static_cast<u32>(k)]; };
  const auto value_text = [&](usize from, usize n) {
    return Text(m.text.bytes.data() + value.offset + from, n);
  };
  while (true) {
    usize brace = i;
    while (brace < value.size && at(brace) != '{') ++brace;
    if (brace == value.size) {
      if (!m.text.add(value_text(i, value.size - i))) return no_room();
      break;
    }
    if (!m.text.add(value_text(i, brace + 1 - i))) return no_room();
    i = brace + 1;
    if (i < value.size && at(i) == '{') {
      if (!m.text.add('{')) return no_room();
      ++i;
      continue;
    }
    if (i == value.size) return give_up();
    usize n = i;
    const bool positional = is_digit(at(i));
    if (positional) {
      while (n < value.size && is_digit(at(n))) ++n;
    } else if (is_ident_start(at(i))) {
      while (n < value.size && is_ident_continue(at(n))) ++n;
    } else {
      return give_up();
    }
    if (!names.push(Name{static_cast<u32>(i), static_cast<u32>(n - i), positional}))
      return no_room();
    i = n;
    if (i == value.size) return give_up();
  }
  const u32 rewritten_size = m.text.bytes.size() - rewritten.offset;
  // Names come in the order of the value, and so do its lines.
  u32 line = 0;
  Span span = display.span;
  for (u32 k = 0; k < names.size(); ++k) {
    while (line < display.lines.count &&
           m.lines[display.lines.first + line].offset <= names[k].offset)
      span = m.lines[display.lines.first + line++].span;
    const u32 start = m.text.bytes.size();
    if ((names[k].positional && !m.text.add('_')) ||
        !m.text.add(value_text(names[k].offset, names[k].size)) ||
        !m.args.push(Argument{Stretch{start, m.text.bytes.size() - start}, span}))
      return no_room();
  }
  display.literal = none;
  display.value = Stretch{rewritten.offset, rewritten_size};
  display.args = Slice{args_mark, m.args.size() - args_mark};
  return true;
}

namespace {

// The span a pattern binds a name at. Named fields bind under their own
// identifiers; the positional field N under `_N` at the call site, written
// without leading zeros.
struct Bindings {
  const Parser& p;
  const Fields& fields;
  Buf<u32> order;  // named fields by name, made at the first lookup
  Buf<Text> names;

  // The span id `name` is bound at, or `none` when no field binds it; false
  // when out of memory.
  [[nodiscard]] bool span_of(Text name, u32& span) {
    span = none;
    if (fields.kind == FieldsKind::Unnamed) {
      span = positional(name);
      return true;
    }
    if (fields.kind != FieldsKind::Named || fields.list.count == 0) return true;
    if (order.empty()) {
      for (u32 i = 0; i < fields.list.count; ++i) {
        if (!names.push(p.tape.text(p.fields[fields.list.first + i].ident)) || !order.push(i))
          return false;
      }
      if (!sort_by_text(order, names)) return false;
    }
    // The first field of that name: the lowest one at or after it.
    u32 lo = 0;
    u32 hi = order.size();
    while (lo < hi) {
      const u32 mid = lo + (hi - lo) / 2;
      if (compare(names[order[mid]], name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < order.size() && names[order[lo]] == name)
      span = p.tape[p.fields[fields.list.first + order[lo]].ident].span.id;
    return true;
  }

  [[nodiscard]] u32 positional(Text name) const {
    if (name.size < 2 || name[0] != '_' || (name[1] == '0' && name.size > 2)) return none;
    usize index = 0;
    for (usize i = 1; i < name.size; ++i) {
      if (!is_digit(name[i]) || index > fields.list.count) return none;
      index = index * 10 + static_cast<usize>(name[i] - '0');
    }
    return index < fields.list.count ? Span::call_site().id : none;
  }
};

}  // namespace

void append_write_call(Writer& w, const Parser& p, const Fields& fields, const Messages& m,
                       const Display& display) {
  w.text(":: core :: write ! ( @formatter ,");
  if (display.literal != none)
    w.copy(display.literal);
  else
    w.string_literal(m.at(display.value), display.span);
  Bindings bindings{p, fields, {}, {}};
  for (u32 k = 0; k < display.args.count; ++k) {
    const Argument& arg = m.args[display.args.first + k];
    const Text name = m.at(arg.name);
    u32 bound = none;
    if (!bindings.span_of(name, bound)) return w.out_of_memory();
    w.text(",", display.span);
    w.ident(name, bound == none ? arg.span : w.located_resolved(arg.span, Span{bound}));
  }
  w.text(")");
}

}  // namespace tolvane
