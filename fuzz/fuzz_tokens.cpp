// Fuzz target: well-formed token trees through the C ABI, as the bridge
// sends them. Bytes that start with an ASCII character are token notation,
// read by the host lexer (token notation is Rust source text; the seed
// corpus is written so); any other first byte hands the rest to the item
// generator.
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
#include "tolvane/host/lex.hpp"
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

using namespace tolvane::host;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TokenStream item;
  std::uint32_t span_count = first_input_span_id;
  if (size > 0 && data[0] < 0x80) {
    // The lexer refuses groups nested past the limit, so the harness never
    // builds (or recursively destroys) a tower of groups deeper than that.
    SourceFile file =
        make_source_file("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    Lexed lexed = lex(file);
    if (lexed.error) return 0;  // not token notation
    item = std::move(lexed.tokens);
    span_count = static_cast<std::uint32_t>(first_input_span_id + file.spans.size());
  } else {
    FuzzedDataProvider p(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    fuzz::ItemGenerator generator(p);
    item = generator.item();
    span_count = generator.span_count();
  }
  const std::vector<std::uint8_t> bytes = wire::encode_input(item, span_count);
  // Neither the lexer nor the generator may make what the bridge could not send.
  fuzz::require(wire::decode_input(bytes).has_value(), "a token tree that the decoder refuses");
  for (const Derive derive : {Derive::Display, Derive::Error})
    fuzz::check_shape(fuzz::derive_at_abi(bytes, span_count, derive), item);
  return 0;
}
