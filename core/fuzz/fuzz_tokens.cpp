// Fuzz target: well-formed token trees through the C ABI, as the bridge
// sends them. Bytes that start with an ASCII character are token notation,
// read by the token builder (the seed corpus is written so); any other first
// byte hands the rest to the item generator.
//
// Checked for every tree: the outcome is one wrapper, one compile_error! or
// a failure, never a mix; ids stay below the input's span count; the result
// re-decodes and re-encodes to the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "invariants.hpp"
#include "item_generator.hpp"
#include "tolvane/error.hpp"
#include "tolvane/quote.hpp"
#include "tolvane/wire.hpp"

using namespace tolvane;

namespace {

// The token builder keeps every group it opens; deeper than the wire allows
// is refused before it is built, so that the harness itself never destroys a
// tower of groups recursively.
bool nesting_fits(const std::string& text) {
  std::size_t depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[' || c == '{') {
      if (++depth > max_nesting_depth) return false;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

void number_spans(TokenStream& root, std::uint32_t& next) {
  std::vector<TokenStream*> todo{&root};
  while (!todo.empty()) {
    TokenStream& s = *todo.back();
    todo.pop_back();
    for (TokenTree& t : s) {
      std::visit([&](auto& tree) { tree.span = Span{next++}; }, static_cast<TokenTree::variant&>(t));
      if (auto* g = std::get_if<Group>(&t)) todo.push_back(&g->stream);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TokenStream item;
  std::uint32_t span_count = first_input_span_id;
  const bool notation = size > 0 && data[0] < 0x80;
  if (notation) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!nesting_fits(text)) return 0;
    try {
      quote(item, text);
    } catch (const Failure&) {
      return 0;  // not a template
    }
    number_spans(item, span_count);
  } else {
    FuzzedDataProvider p(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    fuzz::ItemGenerator generator(p);
    item = generator.item();
    span_count = generator.span_count();
  }
  const std::vector<std::uint8_t> bytes = wire::encode_input(item, span_count);
  const auto decoded = wire::decode_input(bytes);
  if (!decoded) {
    // The token builder writes any character as punctuation; the generator
    // must never make what the bridge could not send.
    fuzz::require(notation, "the generator made a tree the decoder refuses");
    return 0;
  }
  const Outcome outcome = fuzz::derive_at_abi(bytes, span_count);
  fuzz::check_shape(outcome, item);
  return 0;
}
