// Test helpers: token streams written in token notation.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tolvane/quote.hpp"
#include "tolvane/token.hpp"

namespace tolvane::test {

/// Gives every token of `stream` its own span id, in reading order, from
/// first_input_span_id on, so that tests can tell where an output token came
/// from. Groups get theirs before their contents.
inline void number_spans(TokenStream& stream, std::uint32_t& next) {
  for (TokenTree& tree : stream) {
    std::visit([&](auto& t) { t.span = Span{next++}; }, static_cast<TokenTree::variant&>(tree));
    if (auto* g = std::get_if<Group>(&tree)) number_spans(g->stream, next);
  }
}

/// The tokens of `notation` (see quote.hpp), each with its own span id.
inline TokenStream tokens(std::string_view notation) {
  TokenStream out;
  quote(out, notation);
  std::uint32_t next = first_input_span_id;
  number_spans(out, next);
  return out;
}

/// The span id of the n-th token in reading order, as tokens() numbers them.
inline Span nth_span(std::uint32_t n) { return Span{first_input_span_id + n}; }

}  // namespace tolvane::test
