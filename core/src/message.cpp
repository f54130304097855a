// Reading messages from attributes, cleaning doc text, the format shorthand,
// and the write calls.
#include "message.hpp"

namespace tolvane {
namespace {

// The length of the Unicode White_Space character (as Rust's `str::trim`
// has it) that starts at `s[i]`, or 0 for any other. Doc values are valid
// UTF-8, as the tape's literals are.
usize white_space_at(Text s, usize i) {
  const auto b = [&](usize k) -> u32 {
    return i + k < s.size ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  const u32 lead = b(0);
  if (lead < 0x80) return (lead >= 0x09 && lead <= 0x0D) || lead == 0x20 ? 1 : 0;
  if (lead == 0xC2) return b(1) == 0x85 || b(1) == 0xA0 ? 2 : 0;
  const u32 mid = b(1);
  const u32 last = b(2);
  const bool three = (lead == 0xE1 && mid == 0x9A && last == 0x80) ||
                     (lead == 0xE2 && mid == 0x80 &&
                      ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 ||
                       last == 0xAF)) ||
                     (lead == 0xE2 && mid == 0x81 && last == 0x9F) ||
                     (lead == 0xE3 && mid == 0x80 && last == 0x80);
  return three ? 3 : 0;
}

Text trim(Text s) {
  usize start = 0;
  while (start < s.size) {
    const usize n = white_space_at(s, start);
    if (n == 0) break;
    start += n;
  }
  usize end = s.size;
  while (end > start) {
    usize n = 1;
    while (n <= 3 && n <= end - start && white_space_at(s, end - n) != n) ++n;
    if (n > 3 || n > end - start) break;
    end -= n;
  }
  return s.sub(start, end - start);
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
  out.value.offset = m.text.bytes.size();
  if (const Attribute* explicit_attr = find_attribute(p, attrs, "tolvane")) {
    if (!parse_string_argument(p, *explicit_attr, out.literal, m.text)) {
      if (p.problem.is_failure()) return false;
      // The error's text, as a string literal writes it: Error("...").
      String message;
      if (!message.add(tolvane_argument_failure) || !message.add(": Error(") ||
          !append_string_literal(message, p.problem.message.text()) || !message.add(')'))
        return out_of_memory(p.problem);
      return fail(p.problem, message.text(), attribute_range(p, *explicit_attr));
    }
    out.span = p.tape[out.literal].span;
  } else {
    if (find_attribute(p, attrs, "doc") == nullptr) return true;
    // Each doc attribute's literal read, cleaned and joined with a blank;
    // the first blank one ends the reading.
    bool first = true;
    String doc;
    const u32 lines_mark = m.lines.size();
    for (u32 i = 0; i < attrs.count; ++i) {
      const Attribute& attr = p.attrs[attrs.first + i];
      if (!is_ident_path(p, attr, "doc")) continue;
      doc.bytes.clear();
      u32 lit = none;
      const StringValue read = attr.kind == MetaKind::NameValue
                                   ? as_string_literal(p, attr.value, lit, doc)
                                   : StringValue::NotAString;
      if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
      if (read != StringValue::Read)
        return fail(p.problem, doc_form_failure, attribute_range(p, attr));
      if (first) out.span = p.tape[lit].span;
      const u32 mark = m.text.bytes.size();
      if (!first && !m.text.add(' ')) return out_of_memory(p.problem);
      const u32 cleaned = m.text.bytes.size();
      if (!clean_doc_text(doc.text(), m.text)) return out_of_memory(p.problem);
      if (m.text.bytes.size() == cleaned) {
        if (!ignore_extra_doc_attributes)
          return fail(p.problem, paragraph_failure, attribute_range(p, attr));
        m.text.bytes.shrink(mark);
        break;
      }
      if (!first && !m.lines.push(DocLine{cleaned - out.value.offset, p.tape[lit].span}))
        return out_of_memory(p.problem);
      first = false;
    }
    out.lines = Slice{lines_mark, m.lines.size() - lines_mark};
  }
  out.value.size = m.text.bytes.size() - out.value.offset;
  out.present = true;
  return expand_shorthand(m, out) || out_of_memory(p.problem);
}

bool expand_shorthand(Messages& m, Display& display) {
  // The rewritten text and then the names go to the end of the arena, in room
  // made once: the text is no longer than the value, the names with their
  // `_`s no longer than it either, and every name follows a `{`. When one
  // placeholder cannot be rewritten, both are dropped again.
  const Stretch value = display.value;
  const u32 text_mark = m.text.bytes.size();
  const u32 args_mark = m.args.size();
  if (value.size > 0x3FFFFFFFu || !m.args.reserve(args_mark + value.size / 2 + 1)) return false;
  char* const out = m.text.bytes.extend(2 * value.size + 16);
  if (out == nullptr) return false;
  const char* const in = m.text.bytes.data() + value.offset;
  u32 o = 0;
  u32 names = value.size + 8;
  u32 line = 0;
  Span span = display.span;
  bool whole = true;
  for (u32 i = 0; whole && i < value.size;) {
    const char c = in[i++];
    out[o++] = c;
    if (c != '{') continue;
    if (i < value.size && in[i] == '{') {
      out[o++] = in[i++];
      continue;
    }
    const bool positional = i < value.size && is_digit(in[i]);
    u32 n = i;
    while (n < value.size && (positional ? is_digit(in[n]) : is_ident_continue(in[n]))) ++n;
    whole = n < value.size && (positional || is_ident_start(in[i]));
    // Names come in the order of the value, and so do its lines.
    while (line < display.lines.count && m.lines[display.lines.first + line].offset <= i)
      span = m.lines[display.lines.first + line++].span;
    const u32 start = names;
    if (positional) out[names++] = '_';
    while (i < n) out[names++] = in[i++];
    if (whole && !m.args.push(Argument{Stretch{text_mark + start, names - start}, span}))
      return false;
  }
  if (!whole) {
    m.text.bytes.shrink(text_mark);
    m.args.shrink(args_mark);
    return true;
  }
  m.text.bytes.shrink(text_mark + names);
  display.literal = none;
  display.value = Stretch{text_mark, o};
  display.args = Slice{args_mark, m.args.size() - args_mark};
  return true;
}

void append_write_call(Writer& w, const Parser& p, const Fields& fields, const Messages& m,
                       const Display& display) {
  w.text(":: core :: write ! ( @formatter ,");
  if (display.literal != none)
    w.copy(display.literal);
  else
    w.string_literal(m.at(display.value), display.span);
  // The span each argument's binding is at: named fields bind under their
  // own identifiers (the first field of a name, found by halving the names
  // sorted at the first lookup), the positional field N under `_N` at the
  // call site, written without leading zeros.
  Buf<u32> order;
  Buf<Text> names;
  const u32 count = fields.list.count;
  for (u32 k = 0; k < display.args.count; ++k) {
    const Argument& arg = m.args[display.args.first + k];
    const Text name = m.at(arg.name);
    u32 bound = none;
    if (fields.kind == FieldsKind::Unnamed) {
      bool digits = name.size >= 2 && name[0] == '_' && !(name[1] == '0' && name.size > 2);
      usize index = 0;
      for (usize i = 1; digits && i < name.size; ++i) {
        digits = is_digit(name[i]) && index <= count;
        index = index * 10 + static_cast<usize>(name[i] - '0');
      }
      if (digits && index < count) bound = Span::call_site().id;
    } else if (fields.kind == FieldsKind::Named && count > 0) {
      for (u32 i = 0; names.size() < count && i < count; ++i)
        if (!names.push(p.tape.text(p.fields[fields.list.first + i].ident)) || !order.push(i))
          return w.out_of_memory();
      if (k == 0 && !sort_by_text(order, names)) return w.out_of_memory();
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
        bound = p.tape[p.fields[fields.list.first + order[lo]].ident].span.id;
    }
    w.text(",", display.span);
    w.ident(name, bound == none ? arg.span : w.located_resolved(arg.span, Span{bound}));
  }
  w.text(")");
}

}  // namespace tolvane
