// The variants of an enum's body and the derive run on each one alone.
#include "failure_site.hpp"

#include <cstddef>
#include <vector>

#include "tolvane/host/derive.hpp"

namespace tolvane::viewer {
namespace {

// Whether a variant starts at i: attributes, a visibility, then a name
// followed by the end, `,`, `=` or its fields. Tells the commas between
// variants from those in a discriminant's generic arguments
// (`= f :: < u8 , u16 > ( )`).
bool is_variant_start(const TokenStream& ts, std::size_t i) {
  i = after_attributes(ts, i);
  if (!is_ident(ts, i)) return false;
  ++i;
  return i == ts.size() || is_punct(ts, i, ',') || is_punct(ts, i, '=') ||
         is_group(ts, i, Delimiter::Parenthesis) || is_group(ts, i, Delimiter::Brace);
}

struct Variant {
  std::size_t begin;  // in the body's stream
  std::size_t end;    // before its comma
};

// variants: variant (',' variant)* ','?
std::vector<Variant> split_variants(const TokenStream& body) {
  std::vector<Variant> variants;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= body.size(); ++i) {
    const bool last = i == body.size();
    if (!last && !(is_punct(body, i, ',') && (i + 1 == body.size() || is_variant_start(body, i + 1))))
      continue;
    if (i > begin) variants.push_back(Variant{begin, i});
    begin = i + 1;
  }
  return variants;
}

// The item with its body's stream replaced by `stream`. The body itself is
// not copied: this runs once per variant.
TokenStream with_body(const SourceItem& item, TokenStream stream) {
  const Group& body = std::get<Group>(item.tokens.back());
  TokenStream out(item.tokens.begin(), item.tokens.end() - 1);
  out.push_back(Group{body.delimiter, std::move(stream), body.span});
  return out;
}

bool fails_with(const TokenStream& input, std::string_view message) {
  const Outcome outcome = run_derive(input);
  return outcome.failure && *outcome.failure == message;
}

}  // namespace

FailureSite locate_failure(const SourceItem& item, std::string_view message) {
  FailureSite site{path_of(item), item.name_span};
  if (item.keyword != "enum" || !is_group(item.tokens, item.tokens.size() - 1, Delimiter::Brace))
    return site;
  // With one variant whose message cannot fail, a failure is the enum's own.
  const TokenStream probe = {
      Punct{'#', Spacing::Alone, Span::call_site()},
      Group{Delimiter::Bracket,
            {Ident{"tolvane", Span::call_site()},
             Group{Delimiter::Parenthesis, {Literal::string("", Span::call_site())}, Span::call_site()}},
            Span::call_site()},
      Ident{"Probe", Span::call_site()},
  };
  if (fails_with(with_body(item, probe), message)) return site;
  const TokenStream& body = std::get<Group>(item.tokens.back()).stream;
  for (const Variant& v : split_variants(body)) {
    const auto first = body.begin() + static_cast<std::ptrdiff_t>(v.begin);
    const auto last = body.begin() + static_cast<std::ptrdiff_t>(v.end);
    if (!fails_with(with_body(item, TokenStream(first, last)), message)) continue;
    const std::size_t name = after_attributes(body, v.begin);
    const Ident* ident = name < v.end ? ident_at(body, name) : nullptr;
    if (ident == nullptr) return site;
    return FailureSite{site.path + "::" + ident->text, ident->span};
  }
  return site;
}

}  // namespace tolvane::viewer
