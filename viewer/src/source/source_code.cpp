// Source code from the derive's output: a fresh formatter name at the token
// level, then the printed lines that rustfmt would break, broken as it does:
// each line's pieces (atoms and the brackets of the groups it holds) are
// measured and split at the commas of a group's own level, so that no text
// is read again and a literal is written as the token spells it.
#include "source/source_code.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "print/pretty.hpp"
#include "source/unified_diff.hpp"
#include "words.hpp"

namespace tolvane::viewer {
namespace {

// rustfmt's defaults: max_width, fn_call_width, struct_lit_width.
constexpr std::size_t max_width = 100;
constexpr std::size_t call_width = 60;
constexpr std::size_t struct_pattern_width = 18;

// The formatter's identifiers in `output`: the parameter of `fn fmt(&self,
// formatter: ...)`, the first argument of each write! and the last of each
// `Display::fmt`.
struct FormatterUses {
  std::vector<Ident*> params;
  std::vector<Ident*> writes;
};

FormatterUses formatter_uses(TokenStream& output) {
  FormatterUses uses;
  each_stream(output, [&](TokenStream& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
      auto* group = std::get_if<Group>(&s[i + 2]);
      if (group == nullptr || group->delimiter != Delimiter::Parenthesis) continue;
      TokenStream& args = group->stream;
      if (is_ident(s, i, "fn") && is_ident(s, i + 1, "fmt") && is_ident(args, 1, "self") &&
          is_punct(args, 2, ','))
        if (auto* p = std::get_if<Ident>(args.size() > 3 ? &args[3] : nullptr))
          uses.params.push_back(p);
      if (is_ident(s, i, "write") && is_punct(s, i + 1, '!') && !args.empty())
        if (auto* w = std::get_if<Ident>(&args[0])) uses.writes.push_back(w);
      // A transparent message hands it on: `::core::fmt::Display::fmt(_0, formatter)`.
      if (i >= 2 && is_ident(s, i - 2, "Display") && is_ident(s, i + 1, "fmt") && !args.empty())
        if (auto* w = std::get_if<Ident>(&args.back())) uses.writes.push_back(w);
    }
  });
  return uses;
}

// How often each name is spelt in `output`: identifiers, and the words of
// literals (a placeholder's width argument, `{x:>w$}`, names a binding).
std::map<std::string, std::size_t> spellings(const TokenStream& output) {
  std::map<std::string, std::size_t> count;
  each_stream(output, [&](const TokenStream& s) {
    for (const TokenTree& tree : s) {
      // `r#formatter` binds `formatter`.
      if (const auto* id = std::get_if<Ident>(&tree))
        ++count[std::string(unraw(id->text))];
      const auto* lit = std::get_if<Literal>(&tree);
      if (lit == nullptr) continue;
      const std::string& r = lit->repr;
      for (std::size_t i = 0; i < r.size();) {
        std::size_t j = i;
        while (j < r.size() && is_word_byte(r[j])) ++j;
        if (j > i) ++count[r.substr(i, j - i)];
        i = j + 1;
      }
    }
  });
  return count;
}

void rename_formatter(TokenStream& output) {
  FormatterUses uses = formatter_uses(output);
  if (uses.params.size() != 1) return;  // not the shape the derive writes: left as it is
  const std::string own = uses.params[0]->text;
  const std::size_t own_count = 1 + uses.writes.size();
  const auto count = spellings(output);
  const auto spelt = [&](const std::string& name) {
    const auto it = count.find(name);
    const std::size_t n = it == count.end() ? 0 : it->second;
    return n > (name == own ? own_count : 0);
  };
  const std::string prefix = uses.writes.empty() ? "_" : "";
  std::string name = prefix + own;
  while (spelt(name)) name += '_';
  for (Ident* id : uses.params) id->text = name;
  for (Ident* id : uses.writes) id->text = name;
}

// Code points [first, last].
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Characters two columns wide: East Asian Wide and Fullwidth, emoji shown
// as emoji (the blocks of them, not every code point of Unicode's table).
constexpr std::array<CodeRange, 56> wide = {{
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18AFF},
    {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F200, 0x1F265},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1FAFF}, {0x20000, 0x3FFFD},
}};

// Characters of no width: the combining marks of the common scripts, the
// soft hyphen, joiners and other format characters, variation selectors.
constexpr std::array<CodeRange, 28> zero_width = {{
    {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7},
    {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x093C, 0x093C},
    {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
}};

template <std::size_t N>
bool in(const std::array<CodeRange, N>& ranges, char32_t c) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](CodeRange r) { return c >= r.first && c <= r.last; });
}

// Width in columns, as rustfmt counts them (its Unicode width: two for
// wide characters, none for combining ones). `s` is valid UTF-8, a token's
// text.
std::size_t width(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++n;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    n += in(wide, c) ? 2 : in(zero_width, c) ? 0 : 1;
    i += length;
  }
  return n;
}

// One printed line as the layout reads it: its pieces and their texts.
struct Line {
  std::string_view text;  // Printed::text
  std::span<const Piece> pieces;

  [[nodiscard]] std::size_t size() const { return pieces.size(); }
  [[nodiscard]] std::string_view operator[](std::size_t i) const {
    return text.substr(pieces[i].at, pieces[i].size);
  }
  // The piece after the one at `i`, a group the line holds taken whole.
  [[nodiscard]] std::size_t next_at_level(std::size_t i) const {
    return pieces[i].close != 0 ? pieces[i].close + 1 : i + 1;
  }
};

// Pieces [begin, end) of a line.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The width of a range as printed, blanks between its pieces included. The
// pieces' texts follow each other in the line's text.
std::size_t width_of(const Line& l, Range r) {
  if (r.begin >= r.end) return 0;
  const Piece& first = l.pieces[r.begin];
  const Piece& last = l.pieces[r.end - 1];
  std::size_t n = width(l.text.substr(first.at, last.at + last.size - first.at));
  for (std::size_t i = r.begin + 1; i < r.end; ++i) n += l.pieces[i].blank ? 1 : 0;
  return n;
}

// Appends a line of the block: `indent`, the pieces of `r`, `after`.
void put_line(std::string& out, std::string_view indent, const Line& l, Range r,
              std::string_view after = {}) {
  out += indent;
  append_pieces(l.text, l.pieces.data() + r.begin, r.end - r.begin, out);
  out += after;
  out += '\n';
}

void put_line(std::string& out, std::string_view indent, std::string_view text) {
  out += indent;
  out += text;
  out += '\n';
}

// The first piece of `r` at its own level (in no group inside it) that
// spells `text`; r.end when none does.
std::size_t find_at_level(const Line& l, Range r, std::string_view text) {
  std::size_t i = r.begin;
  while (i < r.end && l[i] != text) i = l.next_at_level(i);
  return std::min(i, r.end);
}

// `r` split at its commas of its own level; a trailing comma makes no empty
// part.
std::vector<Range> split_at_commas(const Line& l, Range r) {
  std::vector<Range> parts;
  std::size_t begin = r.begin;
  for (std::size_t i = r.begin; i < r.end; i = l.next_at_level(i)) {
    if (l[i] != ",") continue;
    parts.push_back({begin, i});
    begin = i + 1;
  }
  if (begin < r.end) parts.push_back({begin, r.end});
  return parts;
}

// Whether the pieces from `at` to the line's end spell `texts`.
bool ends_with(const Line& l, std::size_t at, std::initializer_list<std::string_view> texts) {
  if (l.size() - std::min(at, l.size()) != texts.size()) return false;
  for (const std::string_view t : texts)
    if (l[at++] != t) return false;
  return true;
}

// The parts a line each at `indent`, each with its comma but the last,
// which has one when `trailing`.
void put_parts(std::string& out, std::string_view indent, const Line& l,
               std::span<const Range> parts, bool trailing) {
  for (std::size_t i = 0; i < parts.size(); ++i)
    put_line(out, indent, l, parts[i], trailing || i + 1 < parts.size() ? "," : "");
}

// Whether each part fits a line of its own at `indent` with its comma.
bool parts_fit(std::string_view indent, const Line& l, std::span<const Range> parts) {
  return std::all_of(parts.begin(), parts.end(), [&](Range part) {
    return width(indent) + width_of(l, part) + 1 <= max_width;
  });
}

// An impl's head, `impl<T> ::core::fmt::Display for X<T>` (the pieces
// before `end`), as rustfmt writes it: one line when it fits in `room`
// columns with what follows it on its line, else `for X<T>` a line further
// in, and the trait too when it does not fit after the impl's generics,
// the type's generic arguments a line each when its line is too wide.
// rustfmt measures the one line without the indent it stands at (in a
// module too, a head of 100 columns stays whole), the others with it.
// Returns whether it took more than one. Impl generics too wide for a line
// rustfmt breaks a parameter a line; they are left as they are.
bool put_impl_head(std::string& out, const std::string& indent, const Line& l, std::size_t end,
                   std::size_t room) {
  const Range head{0, end};
  const std::size_t for_at = find_at_level(l, head, "for");
  if (width_of(l, head) <= room || for_at == end) {
    put_line(out, indent, l, head);
    return false;
  }
  const std::size_t before = out.size();
  const auto whole = [&] {  // what rustfmt cannot break
    out.resize(before);
    put_line(out, indent, l, head);
    return false;
  };
  const std::string deeper = indent + "    ";
  const std::size_t trait_at = l.size() > 1 && l[1] == "<" ? l.pieces[1].close + 1 : 1;
  if (width(indent) + width_of(l, {0, for_at}) <= max_width) {
    put_line(out, indent, l, {0, for_at});
  } else if (width(indent) + width_of(l, {0, trait_at}) <= max_width &&
             width(deeper) + width_of(l, {trait_at, for_at}) <= max_width) {
    put_line(out, indent, l, {0, trait_at});
    put_line(out, deeper, l, {trait_at, for_at});
  } else {
    return whole();
  }
  const Range type{for_at, end};
  if (width(deeper) + width_of(l, type) <= max_width) {
    put_line(out, deeper, l, type);
    return true;
  }
  std::size_t open = for_at;  // the type's generic arguments, `<` ... `>`
  while (open < end && !(l[open] == "<" && l.pieces[open].close + 1 == end))
    open = l.next_at_level(open);
  const std::vector<Range> arguments =
      open < end ? split_at_commas(l, {open + 1, end - 1}) : std::vector<Range>{};
  if (arguments.empty() || width(deeper) + width_of(l, {for_at, open + 1}) > max_width ||
      !parts_fit(deeper + "    ", l, arguments))
    return whole();
  put_line(out, deeper, l, {for_at, open + 1});
  put_parts(out, deeper + "    ", l, arguments, true);
  put_line(out, deeper, ">");
  return true;
}

// `impl<T> Trait for X<T> where T: A, U: B {`, as rustfmt writes it: the
// where clause a line, each predicate a line with its comma, `{` alone; and
// without a where clause, a head wider than the limit on two lines, then `{`
// alone. An impl with no body, `... {}`: a lone predicate after a head on
// one line stays on the head's line without its comma, `HEAD where P {}`
// when `HEAD where P` fits (measured as the head is, without the indent),
// `{}` a line when it is a column wider, else `P` a line further in; in
// the other layouts that take more than one line, `{` and `}` a line each.
bool break_impl(std::string& out, const std::string& indent, const Line& l) {
  if (l.size() == 0 || l[0] != "impl") return false;
  const std::size_t last = l.size() - 1;
  const bool empty = last > 0 && l[last] == "}" && l.pieces[last - 1].close == last;
  const std::size_t brace = empty ? last - 1 : last;  // the block's
  if (l[brace] != "{" || (!empty && l.pieces[brace].close != 0)) return false;
  const std::size_t where = find_at_level(l, {0, brace}, "where");
  const std::size_t before = out.size();
  if (where == brace) {
    if (!put_impl_head(out, indent, l, brace, max_width - 2)) {
      out.resize(before);
      return false;
    }
  } else {
    const std::vector<Range> predicates = split_at_commas(l, {where + 1, brace});
    if (!put_impl_head(out, indent, l, where, max_width) && empty && predicates.size() == 1) {
      out.resize(before);
      const Range snug{0, predicates[0].end};
      if (width_of(l, snug) <= max_width) {
        put_line(out, indent, l, snug, " {}");
      } else if (width_of(l, snug) == max_width + 1) {
        put_line(out, indent, l, snug);
        put_line(out, indent, "{}");
      } else {
        put_line(out, indent, l, {0, where + 1});
        put_line(out, indent + "    ", l, predicates[0]);
        put_line(out, indent, "{");
        put_line(out, indent, "}");
      }
      return true;
    }
    put_line(out, indent, "where");
    put_parts(out, indent + "    ", l, predicates, true);
  }
  put_line(out, indent, "{");
  if (empty) put_line(out, indent, "}");
  return true;
}

// A match arm's pattern, `Self::V { a, b } => {` or `Self::V(_0, _1) => {`,
// and the binding of a struct's fields, `let Self { a, b } = self;`, as
// rustfmt writes them: a field a line, each with its comma, when the
// fields of braces are wider than rustfmt's limit for a struct or those of
// parentheses do not fit on the line; a binding whose pattern fits but not
// ` = self;` takes `self` to a line further in.
bool break_pattern(std::string& out, const std::string& indent, const Line& l) {
  const bool binding = l.size() > 0 && l[0] == "let";
  const std::size_t self = binding ? 1 : 0;
  if (self >= l.size() || l[self] != "Self") return false;
  std::size_t open = self + 1;  // past the variant's path
  while (open < l.size() && (l[open] == "::" || is_word(l[open]))) ++open;
  if (open == l.size() || l.pieces[open].close == 0 || (l[open] != "{" && l[open] != "("))
    return false;
  const std::size_t close = l.pieces[open].close;
  if (binding ? !ends_with(l, close + 1, {"=", "self", ";"}) : !ends_with(l, close + 1, {"=>", "{"}))
    return false;
  const Range fields{open + 1, close};
  // rustfmt's room for the pattern: the line but for `let ` and `;`, or for ` => {`.
  const std::size_t room = max_width - std::min(max_width, width(indent) + 5);
  const bool vertical = l[open] == "{" ? width_of(l, fields) > struct_pattern_width
                                       : width_of(l, {self, close + 1}) > room;
  if (vertical) {
    put_line(out, indent, l, {0, open + 1});
    put_parts(out, indent + "    ", l, split_at_commas(l, fields), true);
    put_line(out, indent, l, {close, l.size()});
  } else if (binding && width(indent) + width_of(l, {0, l.size()}) > max_width) {
    put_line(out, indent, l, {0, close + 2});
    put_line(out, indent + "    ", l, {close + 2, l.size()});
  } else {
    return false;
  }
  return true;
}

// How many arguments come before the format string of the macros rustfmt
// lays out as format macros, called by these very paths; -1 for the rest.
int arguments_before_format(const Line& l, std::size_t bang) {
  if (bang != 1) return -1;
  if (l[0] == "write") return 1;
  if (l[0] == "unreachable") return 0;
  return -1;
}

// A statement that is a macro call, `write!(formatter, "...", a, b)?;`, too
// wide for its line or its arguments (two or more) wider than rustfmt's
// limit for a call: an argument a line. rustfmt keeps the arguments after
// a format macro's format string on one line when they fit. An argument too
// long for a line of its own (a long message) leaves the call as it is, as
// rustfmt does.
bool break_call(std::string& out, const std::string& indent, const Line& l) {
  std::size_t bang = 0;
  while (bang < l.size() && (l[bang] == "::" || is_word(l[bang]))) ++bang;
  if (bang == 0 || bang + 1 >= l.size() || l[bang] != "!" || l[bang + 1] != "(" ||
      l.pieces[bang + 1].close == 0)
    return false;
  const std::size_t close = l.pieces[bang + 1].close;
  if (close + 1 != l.size() && !ends_with(l, close + 1, {"?", ";"})) return false;
  const Range arguments{bang + 2, close};
  const std::vector<Range> args = split_at_commas(l, arguments);
  // The limit for a call's arguments spares a single one.
  if (args.empty() || ((args.size() == 1 || width_of(l, arguments) <= call_width) &&
                       width(indent) + width_of(l, {0, l.size()}) <= max_width))
    return false;
  const std::string deeper = indent + "    ";
  if (!parts_fit(deeper, l, std::span(args).first(args.size() - 1)) ||
      width(deeper) + width_of(l, args.back()) > max_width)
    return false;
  const int before = arguments_before_format(l, bang);
  const auto format_at = static_cast<std::size_t>(before);
  // The arguments after the format string, on one line.
  const Range rest{before >= 0 && format_at + 1 < args.size() ? args[format_at + 1].begin : close,
                   close};
  const bool packed = rest.begin < close && width(deeper) + width_of(l, rest) <= max_width;
  put_line(out, indent, l, {0, bang + 2});
  if (packed) {
    put_parts(out, deeper, l, std::span(args).first(format_at + 1), true);
    put_line(out, deeper, l, rest);
  } else {
    put_parts(out, deeper, l, args, false);
  }
  put_line(out, indent, l, {close, l.size()});
  return true;
}

// The body of a match arm after its head (`PAT =>`, or `} =>` after a
// pattern a field a line), the expression `body` and a comma, as rustfmt
// writes it: on the head's line when it fits; else in a block of its own,
// the expression on one line; else in a block with a last closure argument's
// body a line further in, `f(a, |x| {`; else the call's arguments a line
// each, with a comma.
void put_arm_body(std::string& out, const std::string& indent, const Line& l, Range head,
                  Range body) {
  const Range whole{head.begin, l.size()};
  if (width(indent) + width_of(l, whole) <= max_width) {
    put_line(out, indent, l, whole);
    return;
  }
  const std::string deeper = indent + "    ";
  if (width(deeper) + width_of(l, body) <= max_width) {
    put_line(out, indent, l, head, " {");
    put_line(out, deeper, l, body);
    put_line(out, indent, "}");
    return;
  }
  std::size_t open = body.begin;  // past the called path
  while (open < body.end && (l[open] == "::" || is_word(l[open]))) ++open;
  if (open == body.end || l[open] != "(" || l.pieces[open].close + 1 != body.end) {
    put_line(out, indent, l, whole);
    return;
  }
  const std::vector<Range> args = split_at_commas(l, {open + 1, body.end - 1});
  const Range last = args.empty() ? Range{} : args.back();
  const std::size_t bar = last.begin < last.end && l[last.begin] == "|"
                              ? find_at_level(l, {last.begin + 1, last.end}, "|")
                              : last.end;
  if (bar < last.end && width(deeper) + width_of(l, {body.begin, bar + 1}) + 2 <= max_width) {
    put_line(out, indent, l, head, " {");
    put_line(out, deeper, l, {body.begin, bar + 1}, " {");
    put_line(out, deeper + "    ", l, {bar + 1, last.end});
    put_line(out, deeper, "})");
    put_line(out, indent, "}");
    return;
  }
  put_line(out, indent, l, {head.begin, open + 1});
  put_parts(out, deeper, l, args, true);
  put_line(out, indent, "),");
}

// A match arm whose body is an expression, `Self::V { a: source, .. } =>
// EXPR,`, as rustfmt writes it: a struct pattern whose fields are wider
// than rustfmt's limit a field a line, and the body as put_arm_body puts it.
bool break_arm(std::string& out, const std::string& indent, const Line& l) {
  if (l.size() < 3 || l[l.size() - 1] != ",") return false;
  const std::size_t arrow = find_at_level(l, {0, l.size()}, "=>");
  if (arrow + 2 >= l.size()) return false;
  const Range body{arrow + 1, l.size() - 1};
  std::size_t open = 0;  // past the variant's path
  while (open < arrow && (l[open] == "::" || is_word(l[open]))) ++open;
  const bool fields_wide = open < arrow && l[open] == "{" && l.pieces[open].close + 1 == arrow &&
                           width_of(l, {open + 1, arrow - 1}) > struct_pattern_width;
  if (!fields_wide && width(indent) + width_of(l, {0, l.size()}) <= max_width) return false;
  Range head{0, arrow + 1};
  if (fields_wide) {
    const std::vector<Range> fields = split_at_commas(l, {open + 1, arrow - 1});
    put_line(out, indent, l, {0, open + 1});
    put_parts(out, indent + "    ", l, fields, l[fields.back().begin] != "..");  // `..` ends it
    head.begin = arrow - 1;
  }
  put_arm_body(out, indent, l, head, body);
  return true;
}

// A match arm `PAT => {` whose block holds one expression that is not a
// macro call (a transparent message's `Display::fmt(_0, formatter)`), and
// `body` that line: rustfmt writes `PAT => EXPR,` when it fits.
bool flatten_arm(std::string& out, const std::string& indent, const Line& l, const Line& body) {
  if (!ends_with(l, l.size() - 2, {"=>", "{"}) || body.size() == 0) return false;
  std::size_t bang = 0;
  while (bang < body.size() && (body[bang] == "::" || is_word(body[bang]))) ++bang;
  if (bang < body.size() && body[bang] == "!") return false;
  const Range head{0, l.size() - 1};
  const Range all{0, body.size()};
  if (width(indent) + width_of(l, head) + 1 + width_of(body, all) + 1 > max_width) return false;
  out += indent;
  append_pieces(l.text, l.pieces.data(), head.end, out);
  out += ' ';
  append_pieces(body.text, body.pieces.data(), body.size(), out);
  out += ",\n";
  return true;
}

// Whether the line holds generics that end in a comma, `<T, U,>`.
bool has_trailing_commas(const Line& l) {
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == "<" && l.pieces[i].close != 0 && l[l.pieces[i].close - 1] == ",") return true;
  return false;
}

// The line without the commas that end generics, its pieces and their text
// in `pieces` and `text`: on one line, rustfmt writes none.
Line without_trailing_commas(const Line& l, std::vector<Piece>& pieces, std::string& text) {
  std::vector<bool> closes_angle(l.size(), false);
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == "<" && l.pieces[i].close != 0) closes_angle[l.pieces[i].close] = true;
  std::vector<std::size_t> index(l.size(), 0);  // each piece's in the result
  pieces.clear();
  text.clear();
  for (std::size_t i = 0; i < l.size(); ++i) {
    index[i] = pieces.size();
    if (l[i] == "," && i + 1 < l.size() && closes_angle[i + 1]) continue;
    Piece piece = l.pieces[i];
    piece.at = text.size();
    text += l[i];
    pieces.push_back(piece);
  }
  for (Piece& piece : pieces)
    if (piece.close != 0) piece.close = index[piece.close];
  return Line{text, pieces};
}

// The printed lines as rustfmt (edition 2021, default options) breaks
// them, appended to `out`: each line's pieces, measured with the item's
// indent, broken at its groups and commas.
void put_rustfmt_layout(std::string& out, const Printed& printed, std::string_view item_indent) {
  std::string indent;
  std::vector<Piece> kept_pieces;
  std::string kept_text;
  const auto line = [&](std::size_t i) {
    const PrintedLine& p = printed.lines[i];
    return Line{printed.text, std::span(printed.pieces).subspan(p.begin, p.end - p.begin)};
  };
  for (std::size_t i = 0; i < printed.lines.size(); ++i) {
    Line l = line(i);
    if (has_trailing_commas(l)) l = without_trailing_commas(l, kept_pieces, kept_text);
    indent.assign(item_indent);
    indent.append(printed.lines[i].depth * 4, ' ');
    if (l.size() == 0) {
      out += '\n';
    } else if (ends_with(l, 0, {"}", ","})) {
      put_line(out, indent, "}");  // a match arm's block takes no comma
    } else if (i + 2 < printed.lines.size() && ends_with(line(i + 2), 0, {"}", ","}) &&
               flatten_arm(out, indent, l, line(i + 1))) {
      i += 2;
    } else if (!break_impl(out, indent, l) && !break_pattern(out, indent, l) &&
               !break_arm(out, indent, l) && !break_call(out, indent, l)) {
      put_line(out, indent, l, {0, l.size()});
    }
  }
}

// The implementation inside the derive's wrapper, `#[allow(...)] const _:
// () = { IMPL };`: empty when the derive writes none. A wrapper that holds
// more (the Error derive's helper trait beside the impls that call it)
// stays, without its lint levels: the trait must not meet another block's
// in the module.
TokenStream wrapped_impl(const TokenStream& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const Group* g = group_at(output, i);
    if (g == nullptr || g->delimiter != Delimiter::Brace) continue;
    const auto items = std::ranges::count_if(g->stream, [](const TokenTree& tree) {
      return std::holds_alternative<Group>(tree) && std::get<Group>(tree).delimiter == Delimiter::Brace;
    });
    if (items <= 1) return g->stream;
    const std::size_t start = is_attribute(output, 0, false) ? 2 : 0;
    return TokenStream(output.begin() + static_cast<std::ptrdiff_t>(start), output.end());
  }
  return {};
}

}  // namespace

std::string source_code(const TokenStream& output, std::string_view indent) {
  // The wrapper holds nothing but the implementation, and in source it is
  // more for the compiler to check (bench/README.md, "Source mode's blocks
  // without the derive's wrapper"); its lint levels that the implementation
  // needs go on the impl (`unused_qualifications` for the `::core::fmt` paths).
  TokenStream renamed = wrapped_impl(output);
  if (renamed.empty()) return {};
  rename_formatter(renamed);
  // Clippy passes over a macro's output but reads source, where the
  // derive's code meets its lints: the `_0` bindings, `write!(f, "{}", x)`,
  // the item's generics written as they are (elidable lifetimes). As for
  // any generated code, they are allowed, by group: a list of names would
  // miss those of a Clippy to come. The layout is rustfmt's defaults, but a
  // project's rustfmt.toml may ask for another (tabs, a narrower width), and
  // `cargo fmt` must not turn a current block into one edited by hand: so
  // rustfmt leaves the block alone.
  // The Error derive's patterns name the source field, `{ source: source, .. }`,
  // which the compiler warns of in source.
  const bool wrapped = is_ident(renamed, 0, "const");
  const std::string attributes =
      std::string("#[allow(clippy::all, clippy::pedantic)]\n"
                  "#[rustfmt::skip]\n") +
      (wrapped ? "#[allow(unused_attributes, unused_qualifications, non_shorthand_field_patterns)]\n"
               : "#[allow(unused_attributes, unused_qualifications)]\n");
  std::string code;
  for (const std::string_view line : lines_of(attributes)) put_line(code, indent, line);
  put_rustfmt_layout(code, pretty_lines(renamed), indent);
  return code;
}

}  // namespace tolvane::viewer
