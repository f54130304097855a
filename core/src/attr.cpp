// Attribute reader and doc comment cleaning.
#include "tolvane/attr.hpp"

#include <algorithm>
#include <cstdint>

#include "tolvane/fmt.hpp"

namespace tolvane {
namespace {

// Unicode White_Space, as Rust's `str::trim` uses it.
constexpr bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length of the UTF-8 sequence led by `lead`; 1 for a stray byte, so that
// malformed text is stepped over rather than misread.
std::size_t sequence_length(unsigned char lead) {
  // The high bits of a lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A continuation
  // byte such as 0x80 fits no pattern and counts as 1.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Checks neither bounds nor continuation bytes, so the caller must know that `i + len` is within
// `s`. E3 80 80 gives 3 << 12, which is U+3000, a white space.
std::uint32_t decode_at(std::string_view s, std::size_t i, std::size_t len) {
  // The step through unsigned char matters where char is signed: 0xE3 would otherwise widen to
  // 0xFFFFFFE3.
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
  switch (len) {
    case 2: return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    case 3: return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    case 4:
      return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
             (b(i + 3) & 0x3F);
    // Returned as it is, a lone 0x85 or 0xA0 byte would pass for the white space code point of
    // that number.
    default: return b(i) < 0x80 ? b(i) : 0xFFFD;  // a stray byte is no white space
  }
}

std::string_view trim_start(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = sequence_length(static_cast<unsigned char>(s[i]));
    // The length test must come first: a character cut off by the end of the text ends the
    // trimming before decode_at could read past it.
    if (len > s.size() - i || !is_white_space(decode_at(s, i, len))) break;
    i += len;
  }
  return s.substr(i);
}

std::string_view trim_end(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    // Step back over continuation bytes to the start of the last character.
    std::size_t start = end - 1;
    // At most three steps back, since a character has at most four bytes. For 61 E3 80 80, start
    // goes from 3 to 1, the length 3 reaches the end exactly, and the U+3000 is dropped.
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
      --start;
    const std::size_t len = sequence_length(static_cast<unsigned char>(s[start]));
    if (start + len != end) {
      start = end - 1;  // not a well-formed character: judge the byte alone
    }
    if (!is_white_space(decode_at(s, start, end - start))) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

// The first match wins. The pointer is into `attrs`, so it holds only while that vector is left
// alone.
const Attribute* find_attribute(const std::vector<Attribute>& attrs, std::string_view name) {
  const auto it = std::find_if(attrs.begin(), attrs.end(),
                               [&](const Attribute& a) { return a.path.is_ident(name); });
  return it == attrs.end() ? nullptr : &*it;
}

// The string literal of a doc attribute, or the "not implemented" failure.
// The span and value of a doc attribute's string literal, or the "not
// implemented" failure. Decoded once: the value is what the caller needs.
struct DocText {
  Span span;
  std::string value;
};

// Only `doc = "text"` is accepted; a list form such as `doc(hidden)` or a value that is no string
// literal ends in the throw below.
DocText read_doc_text(const Attribute& attr) {
  if (attr.kind == MetaKind::NameValue) {
    if (std::optional<Literal> lit = as_string_literal(attr.value)) {
      if (std::optional<std::string> value = lit->string_value())
        return DocText{lit->span, *std::move(value)};
    }
  }
  throw Failure(std::string(doc_form_failure));
}

// A parse error is flattened into the text of a thrown Failure, so it does not reach the caller as
// a Result error.
Display read_tolvane_attribute(const Attribute& attr) {
  Result<Literal> lit = parse_string_argument(attr);
  if (!lit.ok())
    throw Failure(std::string(tolvane_argument_failure) + ": " + to_text(lit.error()));
  return Display{std::move(lit).value(), {}};
}

// `docs` must not be empty, which display checks. The joined literal takes the span of the first
// attribute, whichever line a problem is in.
Display read_doc_attributes(const AttrsHelper& reader, const std::vector<const Attribute*>& docs) {
  const DocText front = read_doc_text(*docs.front());
  std::string joined;
  bool first = true;
  for (const Attribute* doc : docs) {
    const std::string cleaned =
        clean_doc_text(first ? front.value : read_doc_text(*doc).value);
    // A blank doc line ends the message. Lines `a`, `b`, blank, `c` give "a b" when extra lines
    // are ignored, and a Failure otherwise; after the break the later attributes are not even
    // read.
    if (cleaned.empty()) {
      if (!reader.ignore_extra_doc_attributes) throw Failure(std::string(paragraph_failure));
      break;
    }
    if (!first) joined += ' ';
    joined += cleaned;
    first = false;
  }
  return Display{Literal::string(joined, front.span), {}};
}

}  // namespace

// Works line by line, so a block comment loses its margin: "\n * One\n * Two\n " becomes
// "One\nTwo".
std::string clean_doc_text(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  if (value.ends_with('\n')) value.remove_suffix(1);
  bool first = true;
  while (true) {
    const std::size_t nl = value.find('\n');
    // Trimmed before the stars are looked for, because they follow the indentation, and again
    // after, for the space behind them.
    std::string_view line = trim(value.substr(0, nl));
    while (line.starts_with('*')) line.remove_prefix(1);
    if (!first) out += '\n';
    out += trim(line);
    first = false;
    if (nl == std::string_view::npos) break;
    value.remove_prefix(nl + 1);
  }
  // Blank lines at either end go here; those between two lines of text stay.
  return std::string(trim(out));
}

AttrsHelper AttrsHelper::make(const std::vector<Attribute>& attrs) {
  AttrsHelper reader;
  reader.ignore_extra_doc_attributes = find_attribute(attrs, "ignore_extra_doc_attributes") != nullptr;
  reader.prefix_enum_doc_attributes = find_attribute(attrs, "prefix_enum_doc_attributes") != nullptr;
  return reader;
}

// An explicit `tolvane` attribute wins and the doc comments are then not looked at. With neither,
// the result is a success holding nothing.
Result<std::optional<Display>> AttrsHelper::display(const std::vector<Attribute>& attrs) const {
  std::optional<Display> display;
  if (const Attribute* explicit_attr = find_attribute(attrs, "tolvane")) {
    display = read_tolvane_attribute(*explicit_attr);
  } else {
    std::vector<const Attribute*> docs;
    for (const Attribute& attr : attrs)
      if (attr.path.is_ident("doc")) docs.push_back(&attr);
    if (docs.empty()) return std::optional<Display>{};
    display = read_doc_attributes(*this, docs);
  }
  expand_shorthand(*display);
  return display;
}

// The enum's message is read before the variant's, so its failure is the one reported. A variant
// without a message gives an empty result even when the enum has one.
Result<std::optional<VariantDisplay>> AttrsHelper::display_with_input(
    const std::vector<Attribute>& enum_attrs, const std::vector<Attribute>& variant_attrs) const {
  std::optional<Display> enum_display;
  if (prefix_enum_doc_attributes) {
    Result<std::optional<Display>> read = display(enum_attrs);
    if (!read.ok()) return read.take_error();
    if (!read.value()) throw Failure(std::string(missing_enum_doc_failure));
    enum_display = std::move(read.value());
  }
  Result<std::optional<Display>> variant = display(variant_attrs);
  if (!variant.ok()) return variant.take_error();
  if (!variant.value()) return std::optional<VariantDisplay>{};
  return std::optional<VariantDisplay>{
      VariantDisplay{std::move(enum_display), *std::move(variant.value())}};
}

}  // namespace tolvane
