// Token builder: reads a template in token notation once, left to right.
#include "tolvane/quote.hpp"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tolvane/error.hpp"

namespace tolvane {
namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }
constexpr bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool is_opener(char c) { return c == '(' || c == '[' || c == '{'; }
constexpr bool is_closer(char c) { return c == ')' || c == ']' || c == '}'; }
constexpr Delimiter delimiter_of(char c) {
  return c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
}

void insert(TokenStream& out, const QuoteArg& arg) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_cvref_t<decltype(*p)>;
        if constexpr (std::is_same_v<decltype(p), TokenStream*>) {
          if (out.empty()) {
            out = std::move(*p);
          } else {
            out.insert(out.end(), std::make_move_iterator(p->begin()),
                       std::make_move_iterator(p->end()));
          }
        } else if constexpr (std::is_same_v<T, TokenStream>) {
          out.insert(out.end(), p->begin(), p->end());
        } else {
          out.emplace_back(*p);
        }
      },
      arg);
}

[[noreturn]] void bad_template(std::string_view tmpl) {
  throw Failure("internal error: malformed token template `" + std::string(tmpl) + "`");
}

}  // namespace

void quote_args(TokenStream& out, Span span, std::string_view tmpl, const QuoteArg* args,
                std::size_t count) {
  // Open groups are kept on a stack of (stream, delimiter); the innermost
  // stream is where tokens go.
  std::vector<Group> open;
  auto target = [&]() -> TokenStream& { return open.empty() ? out : open.back().stream; };
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    const char c = tmpl[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == '$') {
      if (next_arg >= count) bad_template(tmpl);
      insert(target(), args[next_arg++]);
      ++i;
    } else if (is_opener(c)) {
      open.push_back(Group{delimiter_of(c), {}, span});
      ++i;
    } else if (is_closer(c)) {
      if (open.empty()) bad_template(tmpl);
      Group done = std::move(open.back());
      open.pop_back();
      target().emplace_back(std::move(done));
      ++i;
    } else if (c == '"') {
      const std::size_t end = tmpl.find('"', i + 1);
      if (end == std::string_view::npos) bad_template(tmpl);
      target().emplace_back(Literal::string(tmpl.substr(i + 1, end - i - 1), span));
      i = end + 1;
    } else if (c == '\'' && i + 1 < tmpl.size() && is_word_char(tmpl[i + 1])) {
      // A lifetime: the quote is joint with the name after it.
      target().emplace_back(Punct{'\'', Spacing::Joint, span});
      ++i;
    } else if (is_word_char(c)) {
      std::size_t end = i;
      while (end < tmpl.size() && is_word_char(tmpl[end])) ++end;
      const std::string_view word = tmpl.substr(i, end - i);
      if (c >= '0' && c <= '9')
        target().emplace_back(Literal{std::string(word), span});
      else
        // A word of [A-Za-z0-9_] not led by a digit is always an identifier,
        // so Ident::make's check could never fail here.
        target().emplace_back(Ident{std::string(word), span});
      i = end;
    } else {
      // A run of punctuation: joint inside the run, alone at its end.
      std::size_t end = i;
      while (end < tmpl.size() && !is_blank(tmpl[end]) && !is_word_char(tmpl[end]) &&
             !is_opener(tmpl[end]) && !is_closer(tmpl[end]) && tmpl[end] != '$' &&
             tmpl[end] != '"')
        ++end;
      for (std::size_t k = i; k < end; ++k)
        target().emplace_back(
            Punct{tmpl[k], k + 1 < end ? Spacing::Joint : Spacing::Alone, span});
      i = end;
    }
  }
  if (!open.empty() || next_arg != count) bad_template(tmpl);
}

}  // namespace tolvane
