// Item splitting: attributes, visibility, then the item's own end rule.
#include "items.hpp"

#include <algorithm>
#include <string_view>

namespace tolvane::host::viewer {
namespace {

bool is_punct(const TokenStream& ts, std::size_t i, char c) {
  if (i >= ts.size()) return false;
  const auto* p = std::get_if<Punct>(&ts[i]);
  return p && p->ch == c;
}

bool is_ident(const TokenStream& ts, std::size_t i, std::string_view text = {}) {
  if (i >= ts.size()) return false;
  const auto* id = std::get_if<Ident>(&ts[i]);
  return id && (text.empty() || id->text == text);
}

const Group* group_at(const TokenStream& ts, std::size_t i) {
  return i < ts.size() ? std::get_if<Group>(&ts[i]) : nullptr;
}

bool is_group(const TokenStream& ts, std::size_t i, Delimiter d) {
  const Group* g = group_at(ts, i);
  return g && g->delimiter == d;
}

// `#[...]` at i; `#![...]` when `inner`.
bool is_attribute(const TokenStream& ts, std::size_t i, bool inner) {
  if (!is_punct(ts, i, '#')) return false;
  if (inner) return is_punct(ts, i + 1, '!') && is_group(ts, i + 2, Delimiter::Bracket);
  return is_group(ts, i + 1, Delimiter::Bracket);
}

// `#[derive(...)]`: the compiler removes these before it calls a derive.
bool is_derive(const Group& brackets) {
  const TokenStream& s = brackets.stream;
  return s.size() == 2 && is_ident(s, 0, "derive") && is_group(s, 1, Delimiter::Parenthesis);
}

// The index after the first `;` at or after i, or the end.
std::size_t after_semicolon(const TokenStream& ts, std::size_t i) {
  while (i < ts.size() && !is_punct(ts, i, ';')) ++i;
  return std::min(i + 1, ts.size());
}

// The index after the first `;`, or after the first brace group outside
// angle brackets: the end of a struct, fn, impl, mod, trait... The `>` of
// `->` and `=>` closes nothing.
std::size_t after_body(const TokenStream& ts, std::size_t i) {
  std::size_t angles = 0;
  for (; i < ts.size(); ++i) {
    if (is_punct(ts, i, ';')) return i + 1;
    if (angles == 0 && is_group(ts, i, Delimiter::Brace)) return i + 1;
    if (is_punct(ts, i, '<')) {
      ++angles;
    } else if (is_punct(ts, i, '>') && angles > 0) {
      const auto* before = i > 0 ? std::get_if<Punct>(&ts[i - 1]) : nullptr;
      const bool arrow = before && before->spacing == Spacing::Joint &&
                         (before->ch == '-' || before->ch == '=');
      if (!arrow) --angles;
    }
  }
  return ts.size();
}

// A macro invocation at i: `path ! (...) ;`, `path ! { ... }`, or
// `macro_rules ! name { ... }`. Returns its end, or 0 when there is none.
std::size_t after_macro(const TokenStream& ts, std::size_t i) {
  if (is_punct(ts, i, ':')) i += 2;  // leading `::`
  if (!is_ident(ts, i)) return 0;
  ++i;
  while (is_punct(ts, i, ':') && is_punct(ts, i + 1, ':') && is_ident(ts, i + 2)) i += 3;
  if (!is_punct(ts, i, '!')) return 0;
  ++i;
  if (is_ident(ts, i)) ++i;
  const Group* body = group_at(ts, i);
  if (!body) return 0;
  if (body->delimiter == Delimiter::Brace) return i + 1;
  return after_semicolon(ts, i + 1);
}

// Items that end at their `;`, whatever braces their value holds.
bool ends_at_semicolon(const TokenStream& ts, std::size_t i) {
  if (is_ident(ts, i, "use") || is_ident(ts, i, "static") || is_ident(ts, i, "type"))
    return true;
  if (is_ident(ts, i, "extern") && is_ident(ts, i + 1, "crate")) return true;
  if (is_ident(ts, i, "const")) {
    // `const fn f() {}` ends at its body, `const X: T = T {};` at the `;`.
    return !(is_ident(ts, i + 1, "fn") || is_ident(ts, i + 1, "unsafe") ||
             is_ident(ts, i + 1, "async") || is_ident(ts, i + 1, "extern"));
  }
  return false;
}

bool is_adt_keyword(const TokenStream& ts, std::size_t i) {
  if (is_ident(ts, i, "struct") || is_ident(ts, i, "enum")) return true;
  // `union` is a keyword only in front of a name: `union! {}` is a macro.
  return is_ident(ts, i, "union") && is_ident(ts, i + 1);
}

}  // namespace

std::vector<SourceItem> find_items(const TokenStream& file) {
  std::vector<SourceItem> items;
  std::size_t i = 0;
  while (i < file.size()) {
    if (is_attribute(file, i, true)) {
      i += 3;
      continue;
    }
    const std::size_t start = i;
    while (is_attribute(file, i, false)) i += 2;
    std::size_t head = i;
    if (is_ident(file, head, "pub")) {
      ++head;
      if (is_group(file, head, Delimiter::Parenthesis)) ++head;
    }
    if (!is_adt_keyword(file, head)) {
      std::size_t end = after_macro(file, head);
      if (end == 0) end = ends_at_semicolon(file, head) ? after_semicolon(file, head)
                                                        : after_body(file, head);
      i = std::max(end, head + 1);
      continue;
    }
    const std::size_t end = after_body(file, head + 1);
    SourceItem item;
    if (const auto* name = is_ident(file, head + 1) ? std::get_if<Ident>(&file[head + 1]) : nullptr)
      item.name = name->text;
    for (std::size_t k = start; k < end; ++k) {
      if (k < i && is_attribute(file, k, false)) {
        if (!is_derive(std::get<Group>(file[k + 1]))) {
          item.tokens.push_back(file[k]);
          item.tokens.push_back(file[k + 1]);
        }
        ++k;
        continue;
      }
      item.tokens.push_back(file[k]);
    }
    items.push_back(std::move(item));
    i = end;
  }
  return items;
}

}  // namespace tolvane::host::viewer
