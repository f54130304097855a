// Microbenchmarks of the core: what one derive call costs inside the
// compiler's process, through the same C ABI the bridge calls (decode, parse,
// derive, encode); and the viewer's lexer in bytes per second. The inputs are
// made and the results checked with the host library, outside the timing.
// Not a test: it checks only that every input derives without a failure, so
// that what it times is real work.
//
//   build-bench/bench/tolvane_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "tolvane/abi.h"
#include "tolvane/host/lex.hpp"
#include "tolvane/host/wire.hpp"

namespace tolvane::host {
namespace {

// Items as bench/gen.py writes them, and as users do: the derive receives an
// item without its `#[derive]` attribute, the doc comments as `doc` attributes.
constexpr std::string_view typical_struct = R"(
/// could not read {path}: {source}
pub struct ReadError {
    pub path: String,
    pub source: std::io::Error,
    pub attempt: u32,
}
)";

constexpr std::string_view typical_enum = R"(
#[prefix_enum_doc_attributes]
/// config error
pub enum ConfigError {
    /// could not read {path}: {source}
    Io { path: String, source: std::io::Error },
    /// line {0}, column {1:>4}: expected {2}
    Parse(usize, usize, &'static str),
    /// the key {0:?} is set twice
    Duplicate(String),
    #[tolvane("quota exceeded: {used} of {limit}")]
    Quota { used: u64, limit: u64 },
    /// the file is empty
    Empty,
}
)";

constexpr std::string_view typical_generic = R"(
/// unexpected {found:?} at {line}:{column}
pub struct Unexpected<'a, T: core::fmt::Debug, U> where U: Clone {
    pub found: T,
    pub context: &'a U,
    pub line: usize,
    pub column: usize,
}
)";

struct Encoded {
  std::vector<std::uint8_t> bytes;
  std::uint32_t span_count = 0;
};

Encoded encode(std::string_view text) {
  SourceFile file = make_source_file("bench.rs", std::string(text));
  Lexed lexed = lex(file);
  Encoded out;
  out.span_count = static_cast<std::uint32_t>(first_input_span_id + file.spans.size());
  out.bytes = wire::encode_input(lexed.tokens, out.span_count);
  return out;
}

// Whether the item derives to tokens, not to a failure or a compile error.
bool derives(const Encoded& item) {
  const tolvane_buffer result = tolvane_derive(item.bytes.data(), item.bytes.size());
  auto outcome = wire::decode_outcome(std::span<const std::uint8_t>(result.data, result.len), item.span_count);
  tolvane_free(result);
  return outcome && !outcome->failure && !to_string(outcome->tokens).starts_with(":: core :: compile_error");
}

void abi(benchmark::State& state, std::string_view text) {
  const Encoded item = encode(text);
  if (!derives(item)) {
    state.SkipWithError("the item does not derive");
    return;
  }
  for (auto _ : state) {
    const tolvane_buffer result = tolvane_derive(item.bytes.data(), item.bytes.size());
    benchmark::DoNotOptimize(result.data);
    tolvane_free(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(item.bytes.size()));
}

void BM_Abi_Struct(benchmark::State& state) { abi(state, typical_struct); }
void BM_Abi_Enum(benchmark::State& state) { abi(state, typical_enum); }
void BM_Abi_Generic(benchmark::State& state) { abi(state, typical_generic); }
BENCHMARK(BM_Abi_Struct);
BENCHMARK(BM_Abi_Enum);
BENCHMARK(BM_Abi_Generic);

// The viewer's lexer over a file of typical items.
void BM_Lex(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 50; ++i) {
    text += typical_struct;
    text += typical_enum;
    text += typical_generic;
  }
  {
    SourceFile file = make_source_file("bench.rs", text);
    if (lex(file).error) {
      state.SkipWithError("the text does not lex");
      return;
    }
  }
  for (auto _ : state) {
    SourceFile file = make_source_file("bench.rs", text);
    Lexed lexed = lex(file);
    benchmark::DoNotOptimize(lexed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Lex);

}  // namespace
}  // namespace tolvane::host

BENCHMARK_MAIN();
