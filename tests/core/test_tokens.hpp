// Test helpers: token streams written in token notation, read by the host
// lexer (token notation is Rust source text), with `$` standing for trees
// that notation cannot write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvane/host/lex.hpp"
#include "tolvane/host/token.hpp"

namespace tolvane::host::test {

/// Gives every token of `stream` its own span id, in reading order, from
/// `next` on, so that tests can tell where an output token came from. Groups
/// get theirs before their contents.
inline void number_spans(TokenStream& stream, std::uint32_t& next) {
  for (TokenTree& tree : stream) {
    std::visit([&](auto& t) { t.span = Span{next++}; }, static_cast<TokenTree::variant&>(tree));
    if (auto* g = std::get_if<Group>(&tree)) number_spans(g->stream, next);
  }
}

/// Every token of `stream` at the call-site span, as the derive's own
/// templates make them.
inline void clear_spans(TokenStream& stream) {
  for (TokenTree& tree : stream) {
    std::visit([](auto& t) { t.span = Span::call_site(); }, static_cast<TokenTree::variant&>(tree));
    if (auto* g = std::get_if<Group>(&tree)) clear_spans(g->stream);
  }
}

namespace detail {

// Replaces each `$` punctuation, in reading order, by the next of `args`.
inline void insert(TokenStream& stream, std::vector<TokenTree>& args, std::size_t& next) {
  for (TokenTree& tree : stream) {
    if (auto* g = std::get_if<Group>(&tree)) {
      insert(g->stream, args, next);
    } else if (const auto* p = std::get_if<Punct>(&tree); p != nullptr && p->ch == '$') {
      if (next == args.size()) {
        ADD_FAILURE() << "more `$` than arguments";
        return;
      }
      tree = std::move(args[next++]);
    }
  }
}

}  // namespace detail

/// The tokens of `notation`, each `$` replaced by the next of `args`, every
/// token at the call-site span (inserted trees keep theirs).
///   quoted("a :: $", {Ident{"b", Span{5}}}) is `a`, `:` Joint, `:` Alone, `b`@5
inline TokenStream quoted(std::string_view notation, std::vector<TokenTree> args = {}) {
  SourceFile file = make_source_file("notation", std::string(notation));
  Lexed lexed = lex(file);
  if (lexed.error) {
    ADD_FAILURE() << "not token notation: " << notation << "\n" << lexed.error->message;
    return {};
  }
  clear_spans(lexed.tokens);
  std::size_t next = 0;
  detail::insert(lexed.tokens, args, next);
  if (next != args.size()) ADD_FAILURE() << "fewer `$` than arguments in " << notation;
  return std::move(lexed.tokens);
}

/// The tokens of `notation` with `$` replaced as quoted() does, each token
/// (inserted ones and their contents too) with its own span id from
/// first_input_span_id on.
inline TokenStream tokens(std::string_view notation, std::vector<TokenTree> args = {}) {
  TokenStream out = quoted(notation, std::move(args));
  std::uint32_t next = first_input_span_id;
  number_spans(out, next);
  return out;
}

/// The span id of the n-th token in reading order, as tokens() numbers them.
inline Span nth_span(std::uint32_t n) { return Span{first_input_span_id + n}; }

/// A None-delimited group (a macro fragment) holding the tokens of `notation`.
inline TokenTree none_group(std::string_view notation) {
  return Group{Delimiter::None, quoted(notation), Span::call_site()};
}

/// A literal in its written form, at the call-site span.
inline TokenTree literal(std::string_view repr) { return Literal{std::string(repr), Span::call_site()}; }

}  // namespace tolvane::host::test
