// Source code from the derive's output: a fresh formatter name at the token
// level, then the printed lines that rustfmt would break, broken as it does.
#include "source_code.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "pretty.hpp"
#include "unified_diff.hpp"

namespace tolvane::viewer {
namespace {

// rustfmt's defaults: max_width, fn_call_width, struct_lit_width.
constexpr std::size_t max_width = 100;
constexpr std::size_t call_width = 60;
constexpr std::size_t struct_pattern_width = 18;

// The formatter's identifiers in `output`: the parameter of `fn fmt(&self,
// formatter: ...)` and the first argument of each write!.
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
    }
  });
  return uses;
}

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// How often each name is spelt in `output`: identifiers, and the words of
// literals (a placeholder's width argument, `{x:>w$}`, names a binding).
std::map<std::string, std::size_t> spellings(const TokenStream& output) {
  std::map<std::string, std::size_t> count;
  each_stream(output, [&](const TokenStream& s) {
    for (const TokenTree& tree : s) {
      // `r#formatter` binds `formatter`.
      if (const auto* id = std::get_if<Ident>(&tree))
        ++count[id->text.starts_with("r#") ? id->text.substr(2) : id->text];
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

// Width in characters, as rustfmt counts them (UTF-8 continuation bytes not).
std::size_t width(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// `text` split at its commas outside brackets and string literals, each part
// trimmed; a trailing comma makes no empty part.
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\' && i + 1 < text.size()) part += text[i++];
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '(' || c == '[' || c == '{' || c == '<') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}' || c == '>') && !(c == '>' && i > 0 && text[i - 1] == '-')) {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  parts.push_back(part);
  for (std::string& p : parts) {
    const std::size_t b = p.find_first_not_of(' ');
    const std::size_t e = p.find_last_not_of(' ');
    p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
  }
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  return parts;
}

using Lines = std::vector<std::string>;

// An impl's head, `impl<T> ::core::fmt::Display for X<T>`, as rustfmt
// writes it: one line when it fits in `room` columns (with what follows it
// on its line), else `for X<T>` a line further in. Returns whether it took
// two lines. Wider generics rustfmt breaks a parameter a line; they are left
// as they are (the block carries #[rustfmt::skip]).
bool push_impl_head(const std::string& indent, std::string_view head, std::size_t room,
                    Lines& out) {
  constexpr std::string_view trait = "::core::fmt::Display for ";
  const std::size_t at = head.find(trait);
  const std::size_t for_at = at == std::string_view::npos ? at : at + trait.size() - 4;
  const std::string deeper = indent + "    ";
  if (width(indent) + width(head) <= room || for_at == std::string_view::npos ||
      width(indent) + width(head.substr(0, for_at - 1)) > max_width ||
      width(deeper) + width(head.substr(for_at)) > max_width) {
    out.push_back(indent + std::string(head));
    return false;
  }
  out.push_back(indent + std::string(head.substr(0, for_at - 1)));
  out.push_back(deeper + std::string(head.substr(for_at)));
  return true;
}

// `impl<T> Trait for X<T> {` wider than rustfmt's limit: its head on two
// lines, then `{` alone.
bool break_impl_head(const std::string& indent, std::string_view line, Lines& out) {
  if (!line.starts_with("impl") || !line.ends_with(" {")) return false;
  Lines head;
  if (!push_impl_head(indent, line.substr(0, line.size() - 2), max_width - 2, head)) return false;
  out.insert(out.end(), head.begin(), head.end());
  out.push_back(indent + "{");
  return true;
}

// `impl<T> Trait for X<T> where T: A, U: B {`, as rustfmt writes it: the
// where clause a line, each predicate a line with its comma, `{` alone.
bool break_where(const std::string& indent, std::string_view line, Lines& out) {
  const std::size_t at = line.find(" where ");
  if (!line.starts_with("impl") || !line.ends_with(" {") || at == std::string_view::npos)
    return false;
  push_impl_head(indent, line.substr(0, at), max_width, out);
  out.push_back(indent + "where");
  for (const std::string& p : split_list(line.substr(at + 7, line.size() - 2 - (at + 7))))
    out.push_back(indent + "    " + p + ",");
  out.push_back(indent + "{");
  return true;
}

// `Self::V { a, b, c } => {` and `let Self { a, b, c } = self;` whose fields
// are wider than rustfmt's limit: a field a line.
bool break_pattern(const std::string& indent, std::string_view line, Lines& out) {
  if (!line.starts_with("Self") && !line.starts_with("let Self")) return false;
  const std::size_t open = line.find(" { ");
  std::size_t close = line.rfind(" } => {");
  if (close == std::string_view::npos) close = line.rfind(" } = self;");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 3)
    return false;
  const std::string_view fields = line.substr(open + 3, close - (open + 3));
  if (width(fields) <= struct_pattern_width) return false;
  out.push_back(indent + std::string(line.substr(0, open)) + " {");
  for (const std::string& f : split_list(fields)) out.push_back(indent + "    " + f + ",");
  out.push_back(indent + "}" + std::string(line.substr(close + 2)));
  return true;
}

// `::core::write!(formatter, "...", a, b)?;` too wide: the formatter and the
// message a line each, the arguments on one line if it fits, else a line
// each. A message too long for its own line leaves the call as it is, as
// rustfmt does.
bool break_write(const std::string& indent, std::string_view line, Lines& out) {
  constexpr std::string_view call = "::core::write!(";
  if (!line.starts_with(call) || !(line.ends_with(")") || line.ends_with(")?;"))) return false;
  const std::string_view suffix = line.ends_with(")?;") ? "?;" : "";
  const std::string_view inner =
      line.substr(call.size(), line.size() - call.size() - 1 - suffix.size());
  if (width(inner) <= call_width && width(indent) + width(line) <= max_width) return false;
  const std::vector<std::string> args = split_list(inner);
  const std::string deeper = indent + "    ";
  if (args.size() < 2 || width(deeper) + width(args[1]) + (args.size() > 2 ? 1 : 0) > max_width)
    return false;
  out.push_back(indent + std::string(call));
  out.push_back(deeper + args[0] + ",");
  out.push_back(deeper + args[1] + (args.size() > 2 ? "," : ""));
  std::string rest;
  for (std::size_t i = 2; i < args.size(); ++i) rest += (i > 2 ? ", " : "") + args[i];
  if (args.size() > 2 && width(deeper) + width(rest) <= max_width) {
    out.push_back(deeper + rest);
  } else {
    for (std::size_t i = 2; i < args.size(); ++i)
      out.push_back(deeper + args[i] + (i + 1 < args.size() ? "," : ""));
  }
  out.push_back(indent + ")" + std::string(suffix));
  return true;
}

std::string rustfmt_layout(const std::string& printed, std::string_view item_indent) {
  Lines out;
  for (const std::string_view printed_line : lines_of(printed)) {
    const std::string line = std::string(item_indent) + std::string(printed_line);
    const std::size_t text_at = std::min(line.find_first_not_of(' '), line.size());
    const std::string indent(line.substr(0, text_at));
    const std::string_view text = std::string_view(line).substr(text_at);
    if (text == "},") {
      out.push_back(indent + "}");  // a match arm's block takes no comma
    } else if (!break_where(indent, text, out) && !break_impl_head(indent, text, out) &&
               !break_pattern(indent, text, out) && !break_write(indent, text, out)) {
      out.emplace_back(line);
    }
  }
  std::string text;
  for (const std::string& l : out) text += l + "\n";
  return text;
}

// The implementation inside the derive's wrapper, `#[allow(...)] const _:
// () = { IMPL };`: empty when the derive writes none.
TokenStream wrapped_impl(const TokenStream& output) {
  for (const TokenTree& tree : output)
    if (const auto* g = std::get_if<Group>(&tree); g != nullptr && g->delimiter == Delimiter::Brace)
      return g->stream;
  return {};
}

}  // namespace

std::string source_code(const TokenStream& output, std::string_view indent) {
  // The wrapper holds nothing but the implementation, and in source it
  // costs the compiler a third of what the block adds over a hand-written
  // impl; its lint levels that the implementation needs go on the impl
  // (`unused_qualifications` for the `::core::fmt` paths).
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
  const std::string attributes =
      "#[allow(clippy::all, clippy::pedantic)]\n"
      "#[rustfmt::skip]\n"
      "#[allow(unused_attributes, unused_qualifications)]\n";
  return rustfmt_layout(attributes + pretty_print(renamed), indent);
}

}  // namespace tolvane::viewer
