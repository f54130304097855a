// Field marks: each found by its offset among the item's fields or
// variants, its attribute put in the tokens before the one it stands above.
#include "source/field_marks.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

#include "items/items.hpp"
#include "joined.hpp"

namespace tolvane::viewer {
namespace {

constexpr std::array<std::string_view, 3> words = {"from", "source", "transparent"};
constexpr std::string_view above_nothing =
    "stands above no field or variant: put it on the line above one";

std::size_t begin_of(const SourceFile& file, const TokenTree& tree) {
  const auto range = range_of(file, span_of(tree));
  return range ? range->begin : std::numeric_limits<std::size_t>::max();
}

// The group of an item's fields or variants: its last brace group, or a
// tuple struct's parentheses, the first outside angle brackets after its
// name.
Group* body_of(TokenStream& tokens) {
  Group* body = nullptr;
  (void)scan_angles(tokens, after_attributes(tokens, 0) + 2, tokens.size(),
                    [&](std::size_t k, int depth) {
                      auto* g = std::get_if<Group>(&tokens[k]);
                      if (g != nullptr && depth == 0 &&
                          (g->delimiter == Delimiter::Brace ||
                           (g->delimiter == Delimiter::Parenthesis && body == nullptr)))
                        body = g;
                      return false;  // every token
                    });
  return body;
}

}  // namespace

TokenStream helper_attribute(std::string_view word, Span span) {
  TokenStream inside;
  if (word == "transparent") {
    inside.push_back(Ident::make("error", span));
    inside.push_back(Group{Delimiter::Parenthesis, {Ident::make(word, span)}, span});
  } else {
    inside.push_back(Ident::make(word, span));
  }
  return {Punct{'#', Spacing::Alone, span}, Group{Delimiter::Bracket, std::move(inside), span}};
}

namespace {

// The fields of the variant that starts at variants[k], when it has one.
Group* one_field_of(TokenStream& variants, std::size_t k) {
  const std::size_t name = after_attributes(variants, k);
  auto* fields = name + 1 < variants.size() ? std::get_if<Group>(&variants[name + 1]) : nullptr;
  if (fields == nullptr || fields->stream.empty()) return nullptr;
  const TokenStream& f = fields->stream;
  // A comma before the last token parts two fields; one inside a type's
  // angle brackets parts none.
  const std::size_t last = f.size() - 1;
  const std::size_t comma = scan_angles(
      f, 0, last, [&f](std::size_t t, int depth) { return depth == 0 && is_punct(f, t, ','); });
  return comma == last ? fields : nullptr;
}

}  // namespace

std::optional<LexError> put_field_marks(SourceFile& file, std::span<const ByteRange> marks,
                                        TokenStream& tokens) {
  const bool is_enum = is_ident(tokens, after_attributes(tokens, 0), "enum");
  for (const ByteRange mark : marks) {
    const std::string_view text = std::string_view(file.text).substr(mark.begin, mark.end - mark.begin);
    const std::string_view word = text.substr(field_mark_start.size());
    const auto fail = [&](std::string_view why) {
      return LexError{joined({"`", text, "` ", why}), mark.begin};
    };
    if (std::find(words.begin(), words.end(), word) == words.end())
      return fail("names no attribute: a mark above a field or variant is `// tolvane: from`, "
                  "`// tolvane: source` or `// tolvane: transparent`");
    Group* body = body_of(tokens);
    const auto body_range = body != nullptr ? range_of(file, body->span) : std::nullopt;
    if (!body_range || mark.begin < body_range->begin)
      return fail(above_nothing);
    TokenStream* stream = &body->stream;
    bool variants = is_enum;
    // A mark inside a variant's fields stands above one of them.
    for (TokenTree& tree : body->stream) {
      auto* g = std::get_if<Group>(&tree);
      const auto range = g != nullptr ? range_of(file, g->span) : std::nullopt;
      if (is_enum && range && range->begin < mark.begin && mark.begin < range->end) {
        stream = &g->stream;
        variants = false;
        break;
      }
    }
    std::size_t k = 0;
    while (k < stream->size() && begin_of(file, (*stream)[k]) < mark.end) ++k;
    const bool starts = k < stream->size() && (k == 0 || is_punct(*stream, k - 1, ',') ||
                                               (k >= 2 && is_attribute(*stream, k - 2, false)));
    if (!starts) return fail(above_nothing);
    // Spanned by the mark: what the derive finds at fault there is shown at it.
    file.spans.push_back(mark);
    const Span span{static_cast<std::uint32_t>(first_input_span_id + file.spans.size() - 1)};
    TokenStream put = helper_attribute(word, span);
    if (word == "transparent" && !variants)
      return fail("goes above a variant (a transparent struct takes `, transparent` on its "
                  "`// tolvane: Display` mark)");
    if (word != "transparent" && variants) {
      Group* field = one_field_of(*stream, k);
      if (field == nullptr)
        return fail("above a variant stands for its one field: put it above the field");
      stream = &field->stream;
      k = 0;
    }
    stream->insert(stream->begin() + static_cast<std::ptrdiff_t>(k), put.begin(), put.end());
  }
  return std::nullopt;
}

}  // namespace tolvane::viewer
