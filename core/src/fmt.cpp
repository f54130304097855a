// Format shorthand expansion: one pass over the message text.
#include "tolvane/fmt.hpp"

#include "tolvane/quote.hpp"

namespace tolvane {
namespace {

// Plain ASCII ranges on the byte: a UTF-8 lead or continuation byte is never
// in them, so non-ASCII characters end a name like any other character.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

}  // namespace

std::string take_ident(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_ident_continue(rest[n])) ++n;
  std::string name(rest.substr(0, n));
  rest.remove_prefix(n);
  return name;
}

std::string take_int(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_digit(rest[n])) ++n;
  std::string name = "_";
  name += rest.substr(0, n);
  rest.remove_prefix(n);
  return name;
}

void expand_shorthand(Display& display) {
  const Span span = display.fmt.span;
  const std::optional<std::string> value = display.fmt.string_value();
  if (!value) return;
  std::string_view rest = *value;
  std::string out;
  out.reserve(rest.size());
  TokenStream args;
  while (true) {
    const std::size_t brace = rest.find('{');
    if (brace == std::string_view::npos) {
      out += rest;
      break;
    }
    out += rest.substr(0, brace + 1);
    rest.remove_prefix(brace + 1);
    if (rest.starts_with('{')) {
      out += '{';
      rest.remove_prefix(1);
      continue;
    }
    if (rest.empty()) return;
    std::string name;
    if (is_digit(rest.front())) {
      name = take_int(rest);
    } else if (is_ident_start(rest.front())) {
      name = take_ident(rest);
    } else {
      return;
    }
    if (rest.empty()) return;
    quote_spanned(args, span, ", $", Ident::make(name, span));
  }
  display.fmt = Literal::string(out, span);
  display.args = std::move(args);
}

}  // namespace tolvane
