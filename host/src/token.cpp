// Host token model operations: identifier checks, string literal escaping
// and decoding (the core's text rules, tolvane/text_rules.hpp), and the
// token-notation printer.
#include "tolvane/host/token.hpp"

#include <utility>

#include "text_sink.hpp"
#include "tolvane/host/failure.hpp"

namespace tolvane::host {

bool is_valid_ident(std::string_view text) {
  return tolvane::wire::is_valid_ident(text.data(), text.size());
}

// The check happens only here: an Ident built directly from its fields, as the lexer does, skips
// it.
Ident Ident::make(std::string_view text, Span span) {
  if (!is_valid_ident(text))
    throw Failure("tolvane internal error: `" + std::string(text) + "` is not a valid identifier");
  return Ident{std::string(text), span};
}

Literal Literal::string(std::string_view value, Span span) {
  std::string repr;
  // Room for the text and its two quotes; escapes can make it grow further.
  repr.reserve(value.size() + 2);
  add_string_literal(repr, value);
  return Literal{std::move(repr), span};
}

// Decodes the literal as written. Other kinds of literal, byte and C strings among them, give
// nothing, while running out of memory throws std::bad_alloc instead.
std::optional<std::string> Literal::string_value() const {
  std::string value;
  value.reserve(repr.size());
  if (add_string_value(value, repr) == tolvane::wire::StringValue::NotAString)
    return std::nullopt;
  return value;
}

Span span_of(const TokenTree& tree) {
  // Works because every alternative has a `span` member; the cast names the std::variant that
  // TokenTree is built on.
  return std::visit([](const auto& t) { return t.span; }, static_cast<const TokenTree::variant&>(tree));
}

namespace {

// Iterative: a deeply nested stream must not exhaust the stack.
void print(std::string& out, const TokenStream& root) {
  // One stream being printed and the next index in it. A closer of 0 means that nothing is printed
  // at its end, as for the root and for groups without delimiters.
  struct Frame {
    const TokenStream* stream;
    std::size_t index;
    char closer;
  };
  std::vector<Frame> stack{{&root, 0, 0}};
  // Set at the start and after a Joint punctuation: `a`, a Joint `+`, `=` and `b` print as `a +=
  // b`.
  bool glue = true;  // no blank before the next token
  auto sep = [&] {
    if (!glue) out += ' ';
    glue = false;
  };
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.index == top.stream->size()) {
      if (top.closer != 0) {
        sep();
        out += top.closer;
      }
      stack.pop_back();
      continue;
    }
    // The index advances before a group is pushed, because push_back may move the frames and leave
    // `top` dangling. On return the loop goes on with the token after the group.
    const TokenTree& tree = (*top.stream)[top.index++];
    if (const auto* g = std::get_if<Group>(&tree)) {
      char open = 0;
      char close = 0;
      switch (g->delimiter) {
        case Delimiter::Parenthesis: open = '('; close = ')'; break;
        case Delimiter::Brace: open = '{'; close = '}'; break;
        case Delimiter::Bracket: open = '['; close = ']'; break;
        case Delimiter::None: break;
      }
      if (open != 0) {
        sep();
        out += open;
      }
      // Only a pointer to the nested stream is stored, so the tree must stay unchanged while it is
      // printed.
      stack.push_back({&g->stream, 0, close});
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      sep();
      out += i->text;
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      sep();
      out += p->ch;
      if (p->spacing == Spacing::Joint) glue = true;
    } else if (const auto* l = std::get_if<Literal>(&tree)) {
      sep();
      out += l->repr;
    }
  }
}

}  // namespace

std::string to_string(const TokenStream& stream) {
  std::string out;
  print(out, stream);
  return out;
}

std::string to_string(const TokenTree& tree) {
  std::string out;
  print(out, TokenStream{tree});
  return out;
}

}  // namespace tolvane::host
