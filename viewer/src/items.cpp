// Item splitting: attributes, visibility, then the item's own end rule;
// an inline module is split the same way, one level down.
#include "items.hpp"

#include "configure.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tolvane::viewer {
namespace {

// `#[derive(...)]`: the compiler removes these before it calls a derive.
bool is_derive(const Group& brackets) {
  const TokenStream& s = brackets.stream;
  return s.size() == 2 && is_ident(s, 0, "derive") && is_group(s, 1, Delimiter::Parenthesis);
}

// A `#[derive(...)]` listing a path whose last segment is `Display`.
// derive-list: (path (',' path)* ','?)?
bool derives_display(const Group& brackets) {
  if (!is_derive(brackets)) return false;
  const TokenStream& list = group_at(brackets.stream, 1)->stream;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool path_end = i + 1 == list.size() || is_punct(list, i + 1, ',');
    if (path_end && (is_ident(list, i, "Display") || is_ident(list, i, "r#Display"))) return true;
  }
  return false;
}

// The index after the first `;` at or after i, or the end.
std::size_t after_semicolon(const TokenStream& ts, std::size_t i) {
  while (i < ts.size() && !is_punct(ts, i, ';')) ++i;
  return std::min(i + 1, ts.size());
}

// The index after the first `;`, or after the first brace group outside
// angle brackets: the end of a struct, fn, impl, mod, trait...
std::size_t after_body(const TokenStream& ts, std::size_t i) {
  std::size_t angles = 0;
  for (; i < ts.size(); ++i) {
    if (is_punct(ts, i, ';')) return i + 1;
    if (angles == 0 && is_group(ts, i, Delimiter::Brace)) return i + 1;
    const int step = angle_step(ts, i);
    if (step > 0) ++angles;
    if (step < 0 && angles > 0) --angles;
  }
  return ts.size();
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

// A visibility at i: `pub`, `pub(crate)`, `pub(in path)`; the index after it.
std::size_t after_visibility(const TokenStream& ts, std::size_t i) {
  if (!is_ident(ts, i, "pub")) return i;
  return is_group(ts, i + 1, Delimiter::Parenthesis) ? i + 2 : i + 1;
}

// `mod name { ... }` at i: its body, or nothing (`mod name;` included).
const Group* module_body(const TokenStream& ts, std::size_t i) {
  if (!is_ident(ts, i, "mod") || !is_ident(ts, i + 1) || !is_group(ts, i + 2, Delimiter::Brace))
    return nullptr;
  return group_at(ts, i + 2);
}

// The item of ts[start, end) whose keyword is at head, named; no tokens yet.
SourceItem name_item(const TokenStream& ts, std::size_t start, std::size_t head,
                     const std::string& module) {
  SourceItem item;
  item.module = module;
  item.keyword = ident_at(ts, head)->text;
  item.name_span = span_of(ts[start]);
  if (const Ident* name = ident_at(ts, head + 1)) {
    item.name = name->text;
    item.name_span = name->span;
  }
  return item;
}

// The item of ts[start, end) whose visibility (if any) is at `visibility`
// and keyword at head, with its configured attributes but for
// `#[derive(...)]`.
SourceItem make_item(const TokenStream& ts, std::size_t start, std::size_t visibility,
                     std::size_t head, std::size_t end, const std::string& module,
                     const TokenStream& attributes, const CfgSet& cfg) {
  SourceItem item = name_item(ts, start, head, module);
  for (std::size_t k = 0; k < attributes.size(); k += 2) {
    if (is_derive(*group_at(attributes, k + 1))) continue;
    item.tokens.push_back(attributes[k]);
    item.tokens.push_back(attributes[k + 1]);
  }
  for (std::size_t k = visibility; k < head; ++k) item.tokens.push_back(ts[k]);
  item.error = configure_item(ts, head, end, cfg, item.tokens);
  if (item.error) item.tokens.clear();
  return item;
}

// The inner attributes at the start of a file or a module's body, the file's
// or module's own, configured. One further on is a compile error, passed over.
Configured configure_inner(const TokenStream& ts, const CfgSet& cfg) {
  std::size_t end = 0;
  while (is_attribute(ts, end, true)) end += 3;
  return configure_attributes(ts, 0, end, cfg, TrueCfg::Remove);
}

// The items of one level (a file or a module's body), appended to `items`.
// Recursive over modules: the lexer refuses nesting deeper than
// max_nesting_depth, so the depth is bounded.
void collect(const TokenStream& ts, const std::string& module, Selection selection,
             const CfgSet& cfg, std::vector<SourceItem>& items) {
  std::size_t i = 0;
  while (i < ts.size()) {
    if (is_attribute(ts, i, true)) {
      i += 3;
      continue;
    }
    const std::size_t start = i;
    while (is_attribute(ts, i, false)) i += 2;
    const std::size_t visibility = i;
    const std::size_t head = after_visibility(ts, i);
    const Group* body = module_body(ts, head);
    if (body == nullptr && !is_adt_keyword(ts, head)) {
      std::size_t end = after_macro(ts, head);
      if (end == 0) end = ends_at_semicolon(ts, head) ? after_semicolon(ts, head)
                                                      : after_body(ts, head);
      i = std::max(end, head + 1);
      continue;
    }
    const std::size_t end = body != nullptr ? head + 3 : after_body(ts, head + 1);
    Configured configured = configure_attributes(ts, start, visibility, cfg, TrueCfg::Remove);
    if (body != nullptr && !configured.error) {
      // The compiler takes a module's inner attributes after its outer ones,
      // as one list.
      const Configured inner = configure_inner(body->stream, cfg);
      configured.error = inner.error;
      configured.included = configured.included && inner.included;
    }
    i = end;
    if (configured.error) {
      SourceItem failed = name_item(ts, start, head, module);
      failed.error = configured.error;
      items.push_back(std::move(failed));
      continue;
    }
    if (!configured.included && selection != Selection::Unconfigured) continue;
    if (body != nullptr) {
      collect(body->stream, module + ident_at(ts, head + 1)->text + "::", selection, cfg, items);
      continue;
    }
    bool derived = false;
    for (std::size_t k = 0; k < configured.attributes.size(); k += 2)
      derived = derived || derives_display(*group_at(configured.attributes, k + 1));
    if (derived || selection != Selection::Derived) {
      items.push_back(make_item(ts, start, visibility, head, end, module, configured.attributes, cfg));
      items.back().source.assign(ts.begin() + static_cast<std::ptrdiff_t>(start),
                                 ts.begin() + static_cast<std::ptrdiff_t>(end));
      items.back().derives = derived;
    }
  }
}

}  // namespace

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

std::size_t after_attributes(const TokenStream& ts, std::size_t i) {
  while (is_attribute(ts, i, false)) i += 2;
  return after_visibility(ts, i);
}

std::string path_of(const SourceItem& item) {
  return item.module + (item.name.empty() ? "(unnamed item)" : item.name);
}

namespace {

// Whether `span` is the tree's or that of a token inside it.
bool holds(const TokenTree& tree, Span span) {
  // Iterative, like every walk over a stream.
  std::vector<const TokenTree*> todo{&tree};
  while (!todo.empty()) {
    const TokenTree& t = *todo.back();
    todo.pop_back();
    if (span_of(t) == span) return true;
    if (const auto* g = std::get_if<Group>(&t))
      for (const TokenTree& inner : g->stream) todo.push_back(&inner);
  }
  return false;
}

}  // namespace

std::string path_at(const SourceItem& item, Span span) {
  const std::string path = path_of(item);
  const Group* body = item.keyword == "enum" && !item.tokens.empty()
                          ? group_at(item.tokens, item.tokens.size() - 1)
                          : nullptr;
  if (body == nullptr || body->delimiter != Delimiter::Brace || span == Span::call_site())
    return path;
  const TokenStream& ts = body->stream;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!holds(ts[i], span)) continue;
    // What the derive finds at fault in a variant is one of its attributes
    // (from the `#`, or inside the brackets) or its name.
    if (i > 0 && is_attribute(ts, i - 1, false)) --i;
    const Ident* name = ident_at(ts, after_attributes(ts, i));
    return name != nullptr ? path + "::" + name->text : path;
  }
  return path;
}

std::vector<SourceItem> find_items(const TokenStream& file, Selection selection,
                                   const CfgSet& cfg) {
  std::vector<SourceItem> items;
  const Configured whole = configure_inner(file, cfg);
  if (whole.error) {
    SourceItem failed;
    failed.keyword = "mod";
    failed.name_span = span_of(file.front());
    failed.error = whole.error;
    items.push_back(std::move(failed));
  } else if (whole.included || selection == Selection::Unconfigured) {
    collect(file, "", selection, cfg, items);
  }
  return items;
}

}  // namespace tolvane::viewer
