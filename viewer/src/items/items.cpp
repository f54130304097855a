// Item splitting: attributes, visibility, then the item's own end rule;
// an inline module is split the same way, one level down.
#include "items/items.hpp"

#include "items/item_cfg.hpp"
#include "items/use_tree.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvane::viewer {
namespace {

// `#[derive(...)]`: the compiler removes these before it calls a derive.
bool is_derive(const Group& brackets) {
  const TokenStream& s = brackets.stream;
  return s.size() == 2 && is_ident(s, 0, "derive") && is_group(s, 1, Delimiter::Parenthesis);
}

// Which derive of ours the path list[start, end) of a derive list names:
// Display by any path ending in it; Error by a path from `tolvane` ending in
// it, or by a name a `use` of the item's level binds to tolvane's Error
// (`error_names`), so that thiserror's Error beside it is not taken for ours.
std::optional<Derive> derive_named(const TokenStream& list, std::size_t start, std::size_t end,
                                   const std::vector<std::string>& error_names) {
  const Ident* last = ident_at(list, end - 1);
  if (last == nullptr) return std::nullopt;
  const std::string_view name = unraw(last->text);
  if (name == "Display") return Derive::Display;
  const std::size_t first = is_punct(list, start, ':') ? start + 2 : start;
  if (name == "Error" && end - first > 1 && is_ident(list, first, "tolvane")) return Derive::Error;
  if (end - first == 1 && std::ranges::find(error_names, name) != error_names.end())
    return Derive::Error;
  return std::nullopt;
}

// The derives of ours that a `#[derive(...)]` lists, appended to `derives`
// in its order, each once.
// derive-list: (path (',' path)* ','?)?
void add_derives(const Group& brackets, const std::vector<std::string>& error_names,
                 std::vector<Derive>& derives) {
  if (!is_derive(brackets)) return;
  const TokenStream& list = group_at(brackets.stream, 1)->stream;
  for (const auto& [start, end] : comma_parts(list, 0, list.size(), Commas::All)) {
    if (end == start) continue;
    const auto derive = derive_named(list, start, end, error_names);
    if (derive && std::ranges::find(derives, *derive) == derives.end()) derives.push_back(*derive);
  }
}

// The names that the use tree ts[begin, end) binds to tolvane's Error:
// `Error`, or the name after `as`. Globs are not followed.
void error_names_of(const TokenStream& ts, std::size_t begin, std::size_t end,
                    std::vector<std::string>& names) {
  for (const UseLeaf& leaf : use_leaves(ts, begin, end).value_or(std::vector<UseLeaf>{}))
    if (leaf.path.size() == 2 && unraw(leaf.path[0]) == "tolvane" &&
        unraw(leaf.path[1]) == "Error" && leaf.name != "*")
      names.emplace_back(unraw(leaf.name));
}

// The index after the first `;` at or after i, or the end.
std::size_t after_semicolon(const TokenStream& ts, std::size_t i) {
  return std::min(find_punct(ts, i, ts.size(), ';') + 1, ts.size());
}

// The index after the first `;`, or after the first brace group outside
// angle brackets: the end of a struct, fn, impl, mod, trait...
std::size_t after_body(const TokenStream& ts, std::size_t i) {
  const std::size_t last = scan_angles(ts, i, ts.size(), [&ts](std::size_t k, int depth) {
    return is_punct(ts, k, ';') || (depth == 0 && is_group(ts, k, Delimiter::Brace));
  });
  return std::min(last + 1, ts.size());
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

// The index after the outer attributes from i.
std::size_t after_outer_attributes(const TokenStream& ts, std::size_t i) {
  while (is_attribute(ts, i, false)) i += 2;
  return i;
}

// The inner attributes at the start of a file or a module's body, the file's
// or module's own, configured. One further on is a compile error, passed over.
Configured configure_inner(const TokenStream& ts, const CfgSet& cfg) {
  std::size_t end = 0;
  while (is_attribute(ts, end, true)) end += 3;
  return configure_attributes(ts, 0, end, cfg, TrueCfg::Remove);
}

// Where one item of a level lies: its outer attributes from `start`, its
// visibility from `visibility`, its keyword at `head`, up to `end`; `body`
// an inline module's.
struct Extent {
  std::size_t start = 0;
  std::size_t visibility = 0;
  std::size_t head = 0;
  std::size_t end = 0;
  const Group* body = nullptr;
  bool adt = false;  // a struct, enum or union
};

// The next item of a level at or after i, past the inner attributes there;
// nothing at the level's end.
std::optional<Extent> next_extent(const TokenStream& ts, std::size_t i) {
  while (is_attribute(ts, i, true)) i += 3;
  if (i >= ts.size()) return std::nullopt;
  Extent e;
  e.start = i;
  e.visibility = after_outer_attributes(ts, i);
  e.head = after_visibility(ts, e.visibility);
  e.body = module_body(ts, e.head);
  e.adt = e.body == nullptr && is_adt_keyword(ts, e.head);
  if (e.body != nullptr) {
    e.end = e.head + 3;
  } else if (e.adt) {
    e.end = after_body(ts, e.head + 1);
  } else {
    e.end = after_macro(ts, e.head);
    if (e.end == 0) e.end = ends_at_semicolon(ts, e.head) ? after_semicolon(ts, e.head)
                                                          : after_body(ts, e.head);
    e.end = std::max(e.end, e.head + 1);
  }
  return e;
}

// The names that the `use` items of one level bind to tolvane's Error
// (error_names_of), those whose cfg holds (all of them when it is only judged).
std::vector<std::string> error_names_at(const TokenStream& ts, const CfgSet& cfg, CfgUse use) {
  std::vector<std::string> names;
  for (auto e = next_extent(ts, 0); e; e = next_extent(ts, e->end)) {
    if (!is_ident(ts, e->head, "use")) continue;
    const Configured configured = configure_attributes(ts, e->start, e->visibility, cfg,
                                                       TrueCfg::Remove);
    if (configured.error || (!configured.included && use == CfgUse::Apply))
      continue;
    const std::size_t end = is_punct(ts, e->end - 1, ';') ? e->end - 1 : e->end;
    error_names_of(ts, e->head + 1, end, names);
  }
  return names;
}

// The items of one level (a file or a module's body), appended to `items`.
// Recursive over modules: the lexer refuses nesting deeper than
// max_nesting_depth, so the depth is bounded.
void collect(const TokenStream& ts, const std::string& module, Selection selection,
             const CfgSet& cfg, CfgUse use, std::vector<SourceItem>& items) {
  const std::vector<std::string> error_names = error_names_at(ts, cfg, use);
  for (auto e = next_extent(ts, 0); e; e = next_extent(ts, e->end)) {
    const auto [start, visibility, head, end, body, adt] = *e;
    if (body == nullptr && !adt) continue;
    Configured configured = configure_attributes(ts, start, visibility, cfg, TrueCfg::Remove);
    if (body != nullptr && !configured.error) {
      // The compiler takes a module's inner attributes after its outer ones,
      // as one list.
      const Configured inner = configure_inner(body->stream, cfg);
      configured.error = inner.error;
      configured.included = configured.included && inner.included;
    }
    if (configured.error) {
      SourceItem failed = name_item(ts, start, head, module);
      failed.error = configured.error;
      items.push_back(std::move(failed));
      continue;
    }
    if (!configured.included && use == CfgUse::Apply) continue;
    if (body != nullptr) {
      collect(body->stream, module + ident_at(ts, head + 1)->text + "::", selection, cfg, use,
              items);
      continue;
    }
    std::vector<Derive> derives;
    for (std::size_t k = 0; k < configured.attributes.size(); k += 2)
      add_derives(*group_at(configured.attributes, k + 1), error_names, derives);
    if (!derives.empty() || selection != Selection::Derived) {
      SourceItem& item = items.emplace_back(name_item(ts, start, head, module));
      item.level = &ts;
      item.start = start;
      item.end = end;
      item.derives = std::move(derives);
      if (use == CfgUse::Apply) configure_tokens(item, cfg);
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

const Group* module_body(const TokenStream& ts, std::size_t i) {
  if (!is_ident(ts, i, "mod") || !is_ident(ts, i + 1) || !is_group(ts, i + 2, Delimiter::Brace))
    return nullptr;
  return group_at(ts, i + 2);
}

std::size_t after_attributes(const TokenStream& ts, std::size_t i) {
  return after_visibility(ts, after_outer_attributes(ts, i));
}

std::span<const TokenTree> source_of(const SourceItem& item) {
  if (item.level == nullptr) return {};
  return std::span<const TokenTree>(*item.level).subspan(item.start, item.end - item.start);
}

// The configured outer attributes but for `#[derive(...)]`, the
// visibility, then the item from its keyword, configured.
void configure_tokens(SourceItem& item, const CfgSet& cfg) {
  const TokenStream& ts = *item.level;
  const std::size_t visibility = after_outer_attributes(ts, item.start);
  const std::size_t head = after_visibility(ts, visibility);
  const Configured configured = configure_attributes(ts, item.start, visibility, cfg,
                                                     TrueCfg::Remove);
  item.tokens.clear();
  for (std::size_t k = 0; k < configured.attributes.size(); k += 2) {
    if (is_derive(*group_at(configured.attributes, k + 1))) continue;
    item.tokens.push_back(configured.attributes[k]);
    item.tokens.push_back(configured.attributes[k + 1]);
  }
  for (std::size_t k = visibility; k < head; ++k) item.tokens.push_back(ts[k]);
  item.error = configure_item(ts, head, item.end, cfg, item.tokens);
  if (item.error) item.tokens.clear();
}

std::string path_of(const SourceItem& item) {
  return item.module + (item.name.empty() ? "(unnamed item)" : item.name);
}

namespace {

// Whether `span` is the tree's or that of a token inside it.
bool holds(const TokenTree& tree, Span span) {
  if (span_of(tree) == span) return true;
  const auto* g = std::get_if<Group>(&tree);
  bool found = false;
  if (g != nullptr)
    each_stream(g->stream, [&](const TokenStream& s) {
      for (const TokenTree& t : s) found = found || span_of(t) == span;
    });
  return found;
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
                                   const CfgSet& cfg, CfgUse use) {
  std::vector<SourceItem> items;
  const Configured whole = configure_inner(file, cfg);
  if (whole.error) {
    SourceItem failed;
    failed.keyword = "mod";
    failed.name_span = span_of(file.front());
    failed.error = whole.error;
    items.push_back(std::move(failed));
  } else if (whole.included || use == CfgUse::JudgeOnly) {
    collect(file, "", selection, cfg, use, items);
  }
  return items;
}

}  // namespace tolvane::viewer
