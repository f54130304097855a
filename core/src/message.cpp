// Reading messages from attributes, cleaning doc text, the format shorthand,
// and the write calls.
#include "message.hpp"

namespace tolvane {
namespace {

// The UTF-8 of each White_Space character beyond ASCII (as Rust's
// `str::trim` has them), padded with NULs.
constexpr char wide_white_space[][4] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// `s` without the White_Space characters at either end. Doc values are
// valid UTF-8, as the tape's literals are.
Text trim(Text s) {
  for (bool at_end = false; s.size > 0;) {
    const u32 edge = static_cast<unsigned char>(s.data[at_end ? s.size - 1 : 0]);
    usize n = (edge >= 0x09 && edge <= 0x0D) || edge == 0x20 ? 1 : 0;
    for (u32 k = 0; edge >= 0x80 && n == 0 && k < sizeof wide_white_space / 4; ++k) {
      const char* c = wide_white_space[k];
      const usize size = c[2] == 0 ? 2 : 3;
      if (size <= s.size && compare_bytes(s.data + (at_end ? s.size - size : 0), c, size) == 0)
        n = size;
    }
    if (n == 0 && at_end) break;
    if (n == 0) at_end = true;
    if (!at_end) s.data += n;
    s.size -= n;
  }
  return s;
}

// A placeholder name's bytes: a positional name's are digits, any other's
// the ASCII characters of identifiers (a UTF-8 lead or continuation byte is
// neither, so non-ASCII characters end a name like any other character).
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_byte(char c) { return ident_chars.has[static_cast<unsigned char>(c)]; }

}  // namespace

void clean_doc_text(String& text, u32 from) {
  // Each line is trimmed, so the whole, trimmed, drops exactly the blank
  // lines before the first with text and after the last: the line feeds
  // before a line are written when it has text. In place: what is written
  // is never ahead of what is read.
  char* const bytes = text.bytes.data();
  const u32 end = text.bytes.size();
  u32 kept = from;
  bool any = false;
  u32 breaks = 0;
  for (u32 at = from; at <= end;) {
    u32 nl = at;
    while (nl < end && bytes[nl] != '\n') ++nl;
    Text line = trim(Text(bytes + at, nl - at));
    for (; line.size > 0 && line.data[0] == '*'; --line.size) ++line.data;
    line = trim(line);
    if (any) ++breaks;
    if (line.size > 0) {
      for (; breaks > 0; --breaks) bytes[kept++] = '\n';
      move_bytes(bytes + kept, line.data, line.size);
      kept += static_cast<u32>(line.size);
      any = true;
    }
    at = nl + 1;
  }
  text.bytes.shrink(kept);
}

AttrsHelper AttrsHelper::make(const Parser& p, Slice attrs) {
  AttrsHelper reader;
  reader.ignore_extra_doc_attributes =
      find_attribute(p, attrs, "ignore_extra_doc_attributes") != nullptr;
  reader.prefix_enum_doc_attributes =
      find_attribute(p, attrs, "prefix_enum_doc_attributes") != nullptr;
  return reader;
}

bool read_explicit(Parser& p, const Attribute& attr, u32& literal, String& value) {
  if (parse_string_argument(p, attr, literal, value)) return true;
  // The parser's error, as a string literal writes it: Error("..."). A
  // failure met in parsing stays (fail() keeps it).
  String message;
  return message.add(tolvane_argument_failure) && message.add(": Error(") &&
                 append_string_literal(message, p.problem.message.text()) && message.add(')')
             ? fail(p.problem, message.text(), attribute_range(p, attr))
             : out_of_memory(p.problem);
}

bool AttrsHelper::display(Parser& p, Slice attrs, Messages& m, Display& out) const {
  out = Display{};
  out.value.offset = m.text.bytes.size();
  const u32 lines_mark = m.lines.size();
  const Attribute* attr = find_attribute(p, attrs, "tolvane");
  if (attr != nullptr) {
    if (!read_explicit(p, *attr, out.literal, m.text)) return false;
    out.span = p.tape[out.literal].span;
  }
  // Else each doc attribute's literal read, cleaned and joined with a blank;
  // the first blank one ends the reading.
  for (u32 i = 0; attr == nullptr && i < attrs.count; ++i) {
    const Attribute& at = p.attrs[attrs.first + i];
    if (!is_ident_path(p, at, "doc")) continue;
    // The value read after the blank that joins it to the one before.
    const bool first = !out.present;
    const u32 mark = m.text.bytes.size();
    const u32 cleaned = mark + (first ? 0 : 1);
    u32 lit = none;
    const StringValue read = !first && !m.text.add(' ') ? StringValue::OutOfMemory
                             : at.kind == MetaKind::NameValue
                                 ? as_string_literal(p, at.value, lit, m.text)
                                 : StringValue::NotAString;
    if (read == StringValue::OutOfMemory) return out_of_memory(p.problem);
    if (read != StringValue::Read) return fail(p.problem, doc_form_failure, attribute_range(p, at));
    const Span span = p.tape[lit].span;
    out.present = true;
    if (first) out.span = span;
    clean_doc_text(m.text, cleaned);
    if (m.text.bytes.size() == cleaned) {
      if (!ignore_extra_doc_attributes)
        return fail(p.problem, paragraph_failure, attribute_range(p, at));
      m.text.bytes.shrink(mark);
      break;
    }
    if (!first && !m.lines.push(DocLine{cleaned - out.value.offset, span}))
      return out_of_memory(p.problem);
  }
  if (attr == nullptr && !out.present) return true;
  out.lines = Slice{lines_mark, m.lines.size() - lines_mark};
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
    const bool starts = i < value.size && is_name_byte(in[i]);
    const bool positional = starts && is_digit(in[i]);
    u32 n = i;
    while (n < value.size && is_name_byte(in[n]) && (!positional || is_digit(in[n]))) ++n;
    whole = n < value.size && starts;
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
  // sorted once), the positional field N under `_N` at the call site,
  // written without leading zeros.
  Buf<u32> order;
  Buf<Text> names;
  const u32 count = fields.list.count;
  const bool named = fields.kind == FieldsKind::Named;
  for (u32 i = 0; named && display.args.count > 0 && i < count; ++i)
    if (!names.push(p.tape.text(p.fields[fields.list.first + i].ident)) || !order.push(i))
      return w.out_of_memory();
  if (!sort_by_text(order, names)) return w.out_of_memory();
  const u32* sorted = order.data();
  const Text* text = names.data();
  for (u32 k = 0; k < display.args.count; ++k) {
    const Argument& arg = m.args[display.args.first + k];
    const Text name = m.at(arg.name);
    const char* s = name.data;
    u32 bound = none;
    if (fields.kind == FieldsKind::Unnamed) {
      usize index = 0;
      usize i = 1;
      while (i < name.size && is_digit(s[i]) && index <= count)
        index = index * 10 + static_cast<usize>(s[i++] - '0');
      if (i == name.size && i > 1 && s[0] == '_' && index < count && (s[1] != '0' || i == 2))
        bound = Span::call_site().id;
    }
    u32 lo = 0;
    u32 hi = named ? count : 0;
    while (lo < hi) {
      const u32 mid = lo + (hi - lo) / 2;
      if (compare(text[sorted[mid]], name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (named && lo < count && compare(text[sorted[lo]], name) == 0)
      bound = p.tape[p.fields[fields.list.first + sorted[lo]].ident].span.id;
    w.text(",", display.span);
    w.ident(name, bound == none ? arg.span : w.located_resolved(arg.span, Span{bound}));
  }
  w.text(")");
}

}  // namespace tolvane
