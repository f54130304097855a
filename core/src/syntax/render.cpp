// Rendering: generics for an impl header and for the type, where clauses,
// and errors as `compile_error!` invocations.
#include "tolvane/quote.hpp"
#include "tolvane/syntax.hpp"

namespace tolvane {
namespace {

void append(TokenStream& out, const TokenStream& tokens) {
  out.insert(out.end(), tokens.begin(), tokens.end());
}

void append_bounds(TokenStream& out, const Punctuated<Bound>& bounds) {
  for (const auto& [bound, plus] : bounds) {
    append(out, bound.tokens);
    if (plus) out.emplace_back(*plus);
  }
}

Punct made(char ch) { return Punct{ch, Spacing::Alone, Span::call_site()}; }

// What one parameter contributes to a generics list.
enum class Rendering : std::uint8_t { Impl, Ty };

void append_param(TokenStream& out, const GenericParam& param, Rendering rendering) {
  if (rendering == Rendering::Ty) {
    append(out, param.name);
    return;
  }
  append(out, param.attrs);
  append(out, param.const_token);
  append(out, param.name);
  if (param.kind == GenericParamKind::Const) {
    out.emplace_back(param.colon.value_or(made(':')));
    append(out, param.ty);
  } else if (!param.bounds.empty()) {
    out.emplace_back(param.colon.value_or(made(':')));
    append_bounds(out, param.bounds);
  }
}

// Lifetimes first, then types and consts in their order, each with the comma
// written after it; a comma is made only where a lifetime that had none
// comes to stand before a type or const.
void append_generics(TokenStream& out, const Generics& generics, Rendering rendering) {
  if (generics.params.empty()) return;
  out.emplace_back(generics.lt.value_or(made('<')));
  bool separated = true;
  for (const auto& [param, comma] : generics.params) {
    if (param.kind != GenericParamKind::Lifetime) continue;
    append_param(out, param, rendering);
    if (comma) out.emplace_back(*comma);
    separated = comma.has_value();
  }
  for (const auto& [param, comma] : generics.params) {
    if (param.kind == GenericParamKind::Lifetime) continue;
    if (!separated) out.emplace_back(made(','));
    separated = true;
    append_param(out, param, rendering);
    if (comma) out.emplace_back(*comma);
  }
  out.emplace_back(generics.gt.value_or(made('>')));
}

}  // namespace

Error error_spanned(const SpanRange& range, std::string message) {
  return Error{std::move(message), range.first, range.last};
}

TokenStream to_compile_error(const Error& error) {
  TokenStream out;
  const Group message{Delimiter::Brace, {Literal::string(error.message, error.end)}, error.end};
  quote_spanned(out, error.start, ":: core :: compile_error ! $", TokenTree{message});
  return out;
}

void append_impl_generics(TokenStream& out, const Generics& generics) {
  append_generics(out, generics, Rendering::Impl);
}

void append_ty_generics(TokenStream& out, const Generics& generics) {
  append_generics(out, generics, Rendering::Ty);
}

void append_where_clause(TokenStream& out, const WhereClause& clause) {
  if (clause.predicates.empty()) return;
  out.emplace_back(clause.where_token);
  for (const auto& [pred, comma] : clause.predicates) {
    if (pred.is_lifetime) {
      append(out, pred.tokens);
    } else {
      append(out, pred.for_lifetimes);
      append(out, pred.bounded_ty);
      out.emplace_back(pred.colon);
      append_bounds(out, pred.bounds);
    }
    if (comma) out.emplace_back(*comma);
  }
}

}  // namespace tolvane
