// Visibility: `pub`, its restrictions, and the old `crate`.
#include "grammar.hpp"

namespace tolvane::syntax {
namespace {

// restriction: 'crate' | 'self' | 'super' | 'in' mod-path
// Anything else inside the parentheses is no restriction: in `pub (u8, u8)`
// they are a tuple field's type.
Result<bool> is_restriction(Cursor inner) {
  if (auto in = take_keyword(inner, "in")) {
    auto path = parse_mod_path(in->rest);
    if (!path.ok()) return path.take_error();
    if (!path.value().rest.eof()) return unexpected_token(path.value().rest);
    return true;
  }
  for (std::string_view word : {"crate", "self", "super"})
    if (auto kw = take_keyword(inner, word)) return kw->rest.eof();
  return false;
}

}  // namespace

// visibility: 'pub' ('(' restriction ')')? | 'crate' (not followed by '::') | nothing
Result<Step<TokenStream>> parse_visibility(Cursor c) {
  if (auto pub = take_keyword(c, "pub")) {
    TokenStream vis{TokenTree{pub->value}};
    auto group = take_group(pub->rest, Delimiter::Parenthesis);
    if (!group) return Step<TokenStream>{std::move(vis), pub->rest};
    auto restricted = is_restriction(group->inner);
    if (!restricted.ok()) return restricted.take_error();
    if (!restricted.value()) return Step<TokenStream>{std::move(vis), pub->rest};
    vis.emplace_back(*group->group);
    return Step<TokenStream>{std::move(vis), group->rest};
  }
  if (auto crate = take_keyword(c, "crate"); crate && !peek_path_sep(crate->rest))
    return Step<TokenStream>{TokenStream{TokenTree{crate->value}}, crate->rest};
  return Step<TokenStream>{TokenStream{}, c};
}

}  // namespace tolvane::syntax
