// Token builder: templates written in token notation, so generators read like
// the code they produce.
//
//   quote(out, "impl $ :: core :: fmt :: Display for $ { $ }", generics, name, body);
//
// A template is tokens separated by blanks. A word is an identifier (a
// number is a literal, `'a` a lifetime); a run of punctuation is one token
// per character, all joint but the last (`::`, `->`, `=>`); `(`, `[`, `{` open groups that the matching closer ends; a
// double-quoted text is a string literal (no escapes inside); `$` inserts the
// next argument. Every token written by the template carries `span`
// (call-site unless quote_spanned is used); inserted tokens keep their own.
#pragma once

#include <string_view>
#include <utility>
#include <variant>

#include "tolvane/token.hpp"

namespace tolvane {

/// One inserted argument, borrowed for the duration of the call. A stream
/// passed as an rvalue (`std::move(body)`, a temporary) is moved in, not
/// copied: generators nest streams several levels deep, and copying each
/// level again would copy every token of the output as many times.
using QuoteArg = std::variant<const TokenStream*, TokenStream*, const TokenTree*, const Ident*,
                              const Literal*, const Punct*>;

void quote_args(TokenStream& out, Span span, std::string_view tmpl, const QuoteArg* args,
                std::size_t count);

namespace detail {
inline QuoteArg quote_arg(const TokenStream& s) { return &s; }
inline QuoteArg quote_arg(TokenStream&& s) { return &s; }  // moved from
inline QuoteArg quote_arg(const TokenTree& t) { return &t; }
inline QuoteArg quote_arg(const Ident& i) { return &i; }
inline QuoteArg quote_arg(const Literal& l) { return &l; }
inline QuoteArg quote_arg(const Punct& p) { return &p; }
}  // namespace detail

/// Appends the template's tokens to `out`, at the call-site span.
template <class... Args>
void quote(TokenStream& out, std::string_view tmpl, Args&&... args) {
  const QuoteArg list[] = {detail::quote_arg(std::forward<Args>(args))..., QuoteArg{}};
  quote_args(out, Span::call_site(), tmpl, list, sizeof...(Args));
}

/// Appends the template's tokens to `out`, every template token at `span`.
template <class... Args>
void quote_spanned(TokenStream& out, Span span, std::string_view tmpl, Args&&... args) {
  const QuoteArg list[] = {detail::quote_arg(std::forward<Args>(args))..., QuoteArg{}};
  quote_args(out, span, tmpl, list, sizeof...(Args));
}

}  // namespace tolvane
