// Host token model: the token trees a front end builds, sends to the core
// through the C ABI and gets back, for the viewer, the tests, the fuzz targets
// and the benchmark. Never part of the macro: the core has its own model
// behind the ABI, and this one knows nothing of items.
//
// Modelled on the compiler's `proc_macro` API. Spans are opaque integer
// handles: the front end owns the real spans and maps the ids back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tolvane/wire.hpp"

namespace tolvane::host {

/// A handle to a span owned by the front end. Ids 0 and 1 are reserved.
struct Span {
  std::uint32_t id = 0;

  static constexpr Span call_site() { return Span{tolvane::wire::call_site_span_id}; }
  static constexpr Span mixed_site() { return Span{tolvane::wire::mixed_site_span_id}; }
  friend constexpr bool operator==(Span, Span) = default;
};

using tolvane::wire::first_input_span_id;
using tolvane::wire::max_input_span_count;

/// Groups nested deeper than this cross no wire (tolvane/wire.hpp says how
/// depth counts): the codec refuses them, as the core does, and the lexer
/// reports them as a lexical error.
inline constexpr std::size_t max_nesting_depth = tolvane::wire::max_nesting_depth;

enum class Delimiter : std::uint8_t {
  Parenthesis = tolvane::wire::delimiter_parenthesis,
  Brace = tolvane::wire::delimiter_brace,
  Bracket = tolvane::wire::delimiter_bracket,
  None = tolvane::wire::delimiter_none,
};
enum class Spacing : std::uint8_t {
  Alone = tolvane::wire::spacing_alone,
  Joint = tolvane::wire::spacing_joint,
};

/// An identifier, raw ones written with their `r#` prefix (`r#type`).
struct Ident {
  std::string text;
  Span span;

  /// Makes an identifier, checking that `text` is one; throws Failure if not.
  ///   Ident::make("formatter", Span::call_site())
  static Ident make(std::string_view text, Span span);
  friend bool operator==(const Ident& a, std::string_view b) { return a.text == b; }
};

/// One punctuation character; `::` is ':' Joint followed by ':' Alone.
struct Punct {
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  Span span;
};

/// A literal in its written form (`"a\n"`, `r#"x"#`, `1u8`, `'c'`).
struct Literal {
  std::string repr;
  Span span;

  /// A new ordinary string literal whose value is `value`.
  ///   Literal::string("a\"b", s).repr == R"("a\"b")"
  static Literal string(std::string_view value, Span span);

  /// The value of a string literal (normal or raw, escapes resolved), or
  /// nothing when this is no string literal or its escapes are malformed.
  /// Byte strings and C strings are not string literals.
  [[nodiscard]] std::optional<std::string> string_value() const;
};

struct TokenTree;

/// An ordered sequence of token trees; a value, copied and moved freely.
using TokenStream = std::vector<TokenTree>;

/// A delimited group; it owns its stream.
struct Group {
  Delimiter delimiter = Delimiter::None;
  TokenStream stream;
  Span span;
};

struct TokenTree : std::variant<Group, Ident, Punct, Literal> {
  using variant::variant;
};

[[nodiscard]] Span span_of(const TokenTree& tree);

/// Token notation: single blanks between tokens, a joint punctuation directly
/// followed by the next token, groups as `( ... )`, an empty group as `( )`;
/// the contents of a None-delimited group are printed in place.
[[nodiscard]] std::string to_string(const TokenStream& stream);
[[nodiscard]] std::string to_string(const TokenTree& tree);

/// Whether `text` is an identifier that a front end can build
/// (wire::is_valid_ident: ASCII rules, any non-ASCII character left for the
/// compiler to judge).
[[nodiscard]] bool is_valid_ident(std::string_view text);

}  // namespace tolvane::host
