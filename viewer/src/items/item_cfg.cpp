// Every part of an item that takes attributes is a comma-separated list:
// one function configures a list, whatever its elements are.
#include "items/item_cfg.hpp"

#include <algorithm>
#include <cstdint>

namespace tolvane::viewer {
namespace {

// What the elements of a list are. The commas of a type's angle brackets
// (`HashMap<K, V>`) are inside a field, a generic parameter or a where
// predicate; the variants of an enum hold their fields in groups, and a
// `<` in a discriminant (`A = 1 << 2`) is no bracket.
enum class List : std::uint8_t { Typed, Variants };

// The index after the element at i in a list ending at `end`: after the
// `,` that ends it, or `end`.
std::size_t after_element(const TokenStream& ts, std::size_t i, std::size_t end, List list) {
  const std::size_t comma = scan_angles(ts, i, end, [&](std::size_t k, int depth) {
    return (depth == 0 || list == List::Variants) && is_punct(ts, k, ',');
  });
  return std::min(comma + 1, end);
}

std::optional<Diagnostic> configure_list(const TokenStream& ts, std::size_t begin, std::size_t end,
                                       List list, const CfgSet& cfg, TokenStream& out);

// A group whose stream is a list, configured.
std::optional<Diagnostic> configure_group(const Group& group, List list, const CfgSet& cfg,
                                        TokenStream& out) {
  Group configured{group.delimiter, {}, group.span};
  auto error = configure_list(group.stream, 0, group.stream.size(), list, cfg, configured.stream);
  out.push_back(std::move(configured));
  return error;
}

// list: (element (',' element)* ','?)?  where each element starts with its
// outer attributes. Recursive for the fields of a variant only: two levels.
std::optional<Diagnostic> configure_list(const TokenStream& ts, std::size_t begin, std::size_t end,
                                       List list, const CfgSet& cfg, TokenStream& out) {
  std::size_t i = begin;
  while (i < end) {
    std::size_t body = i;
    while (body + 1 < end && is_attribute(ts, body, false)) body += 2;
    const std::size_t next = after_element(ts, body, end, list);
    Configured attributes = configure_attributes(ts, i, body, cfg, TrueCfg::Keep);
    if (attributes.error) return attributes.error;
    i = next;
    if (!attributes.included) continue;
    for (TokenTree& t : attributes.attributes) out.push_back(std::move(t));
    for (std::size_t k = body; k < next; ++k) {
      const Group* fields = group_at(ts, k);
      const bool variant_fields = list == List::Variants && k == body + 1 && is_ident(ts, body) &&
                                  fields != nullptr && fields->delimiter != Delimiter::Bracket;
      if (!variant_fields) {
        out.push_back(ts[k]);
      } else if (auto error = configure_group(*fields, List::Typed, cfg, out)) {
        return error;
      }
    }
  }
  return std::nullopt;
}

// The index of the `>` closing the `<` at i, or `end`.
std::size_t closing_angle(const TokenStream& ts, std::size_t i, std::size_t end) {
  return scan_angles(ts, i, end, [&ts](std::size_t k, int depth) {
    return depth == 1 && angle_step(ts, k) < 0;
  });
}

// The end of the where clause whose predicates start at i: the body's
// braces or the `;`, outside angle brackets.
std::size_t where_end(const TokenStream& ts, std::size_t i, std::size_t end) {
  return scan_angles(ts, i, end, [&ts](std::size_t k, int depth) {
    return depth == 0 && (is_punct(ts, k, ';') || is_group(ts, k, Delimiter::Brace));
  });
}

}  // namespace

// item: KEYWORD NAME ('<' list '>')? ('(' list ')')? ('where' list)? ('{' list '}' | ';')
std::optional<Diagnostic> configure_item(const TokenStream& ts, std::size_t head, std::size_t end,
                                       const CfgSet& cfg, TokenStream& out) {
  const bool is_enum = is_ident(ts, head, "enum");
  std::size_t i = head;
  for (; i < end && i < head + 2; ++i) out.push_back(ts[i]);
  if (is_punct(ts, i, '<')) {
    const std::size_t close = closing_angle(ts, i, end);
    out.push_back(ts[i]);
    if (auto error = configure_list(ts, i + 1, close, List::Typed, cfg, out)) return error;
    i = close;
  }
  for (; i < end; ++i) {
    const Group* group = group_at(ts, i);
    if (group != nullptr && group->delimiter != Delimiter::Bracket) {
      const List list = is_enum && group->delimiter == Delimiter::Brace ? List::Variants
                                                                        : List::Typed;
      if (auto error = configure_group(*group, list, cfg, out)) return error;
    } else if (is_ident(ts, i, "where")) {
      out.push_back(ts[i]);
      const std::size_t predicates_end = where_end(ts, i + 1, end);
      if (auto error = configure_list(ts, i + 1, predicates_end, List::Typed, cfg, out))
        return error;
      i = predicates_end - 1;
    } else {
      out.push_back(ts[i]);
    }
  }
  return std::nullopt;
}

}  // namespace tolvane::viewer
