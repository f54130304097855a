// Attributes: their parse into path and form, and the reading of an
// attribute's arguments as one string literal.
#include <string>

#include "grammar.hpp"
#include "messages.hpp"

namespace tolvane {
namespace syntax {
namespace {

// Each attribute is read in one forward pass: the `#`, an optional `!` and the bracket group are
// taken off the cursor, parse_meta splits the bracket's contents into path and form, and the parts
// are moved into an Attribute beside its tokens as written. Meta is the intermediate result, whose
// kind tells which of args and value is filled. Its `=` span is not carried into the Attribute, so
// parse_string_argument recovers it by parsing the kept tokens again when it has to report a
// name-value form. The two string readers at the end work on stored token streams, not on the
// item's cursor.
struct Meta {
  Path path;
  MetaKind kind = MetaKind::Path;
  Group args;
  TokenStream value;
  std::optional<Span> eq;  // NameValue: the `=`
};

// meta: path (delimited-group | '=' expression)?
Result<Meta> parse_meta(Cursor c) {
  auto path = parse_mod_path(c);
  if (!path.ok()) return path.take_error();
  Meta meta{std::move(path.value().value), MetaKind::Path, {}, {}, std::nullopt};
  c = path.value().rest;
  if (c.eof()) return meta;
  if (auto group = take_delimited(c)) {
    // The group has to be the last thing in the brackets: `#[a(b) c]` is refused at `c`.
    if (!group->rest.eof()) return unexpected_token(group->rest);
    meta.kind = MetaKind::List;
    meta.args = *group->group;
    return meta;
  }
  if (auto eq = take_punct(c, '=')) {
    if (eq->rest.eof()) return expected(eq->rest, "expression");
    meta.kind = MetaKind::NameValue;
    // The value is not parsed as an expression here: everything up to the closing bracket is taken
    // as written, so `a = 1 2` passes with two trees.
    meta.value = take_rest(eq->rest);
    meta.eq = eq->value.span;
    return meta;
  }
  return unexpected_token(c);
}

// The `=` of a name-value attribute, found again in its tokens.
std::optional<Span> eq_span(const Attribute& attr) {
  // parse_attributes appends the bracket group last, so back() is that group; an attribute built
  // without tokens gives no span.
  const Group* bracket = attr.tokens.empty() ? nullptr : std::get_if<Group>(&attr.tokens.back());
  if (!bracket) return std::nullopt;
  auto index = index_tokens(bracket->stream);
  if (!index.ok()) return std::nullopt;
  auto meta = parse_meta(Cursor(index.value(), bracket->span));
  return meta.ok() ? meta.value().eq : std::nullopt;
}

// `#[tolvane(...)]` as the message shows it, the path as written.
std::string shown_with_parentheses(const Attribute& attr) {
  std::string out = attr.style == AttrStyle::Inner ? "#![" : "#[";
  if (attr.path.leading_colon) out += "::";
  for (std::size_t i = 0; i < attr.path.segments.size(); ++i) {
    if (i > 0) out += "::";
    out += attr.path.segments[i].ident.text;
  }
  return out + "(...)]";
}

}  // namespace

// outer-attrs: ('#' '!'? '[' meta ']')*
Result<Step<std::vector<Attribute>>> parse_attributes(Cursor c) {
  std::vector<Attribute> attrs;
  while (auto pound = take_punct(c, '#')) {
    Attribute attr;
    attr.tokens.emplace_back(pound->value);
    Cursor rest = pound->rest;
    if (auto bang = take_punct(rest, '!')) {
      attr.style = AttrStyle::Inner;
      attr.tokens.emplace_back(bang->value);
      rest = bang->rest;
    }
    auto bracket = take_group(rest, Delimiter::Bracket);
    if (!bracket) return expected(rest, "`[`");
    // The inner cursor's scope ends at the bracket's own end entry, so the meta cannot run on into
    // the tokens after the attribute.
    auto meta = parse_meta(bracket->inner);
    if (!meta.ok()) return meta.take_error();
    attr.path = std::move(meta.value().path);
    attr.kind = meta.value().kind;
    attr.args = std::move(meta.value().args);
    attr.value = std::move(meta.value().value);
    attr.tokens.emplace_back(*bracket->group);
    attrs.push_back(std::move(attr));
    // The cursor moves on only once the attribute is complete. The loop ends at the first token
    // that is not `#`, and one bad attribute fails the whole list.
    c = bracket->rest;
  }
  return Step<std::vector<Attribute>>{std::move(attrs), c};
}

// Order is kept but the borders between attributes are lost: the result is one flat stream, ready
// to be repeated in the output.
TokenStream attribute_tokens(const std::vector<Attribute>& attrs) {
  TokenStream out;
  for (const Attribute& attr : attrs) out.insert(out.end(), attr.tokens.begin(), attr.tokens.end());
  return out;
}

// mod-path: '::'? identifier ('::' identifier)*
Result<Step<Path>> parse_mod_path(Cursor c) {
  Path path;
  if (auto sep = take_path_sep(c)) {
    path.leading_colon = true;
    c = sep->rest;
  }
  while (true) {
    // Keywords are accepted as segments, so `crate::a` parses. As an identifier is demanded after
    // each `::`, a trailing one as in `a::` is an error.
    auto ident = take_any_ident(c);
    if (!ident) return expected(c, "identifier");
    path.segments.push_back(PathSegment{std::move(ident->value), false});
    c = ident->rest;
    auto sep = take_path_sep(c);
    if (!sep) break;
    c = sep->rest;
  }
  return Step<Path>{std::move(path), c};
}

}  // namespace syntax

// Only the bare form matches: for the name `a`, both `::a` and `a::b` give false.
bool Path::is_ident(std::string_view name) const {
  return !leading_colon && segments.size() == 1 && !segments[0].has_arguments &&
         segments[0].ident.text == name;
}

// string-argument: '(' string-literal ')' with any delimiter
Result<Literal> parse_string_argument(const Attribute& attr) {
  using namespace syntax;
  switch (attr.kind) {
    case MetaKind::Path: {
      const auto& segments = attr.path.segments;
      // The error runs from the first path segment to the last; a path without segments falls back
      // to the call site, as front() and back() need an element.
      const Span first = segments.empty() ? Span::call_site() : segments.front().ident.span;
      const Span last = segments.empty() ? Span::call_site() : segments.back().ident.span;
      return Error{std::string(messages::no_arguments) + shown_with_parentheses(attr), first, last};
    }
    case MetaKind::NameValue: {
      const Span eq = eq_span(attr).value_or(Span::call_site());
      return Error{std::string(messages::no_parentheses) + shown_with_parentheses(attr), eq, eq};
    }
    case MetaKind::List:
      break;
  }
  // The cursor below points into this index, so the index has to stay alive until the literal,
  // which take_literal copies, is returned.
  auto index = index_tokens(attr.args.stream);
  if (!index.ok()) return index.take_error();
  const Cursor c(index.value(), attr.args.span);
  auto literal = take_literal(c);
  // The error is placed at the start of the arguments: `(5)` is reported at the `5`, and `()` as
  // an end of input with the group's span.
  if (!literal || !literal->value.string_value()) return expected(c, messages::string_literal);
  // Exactly one literal may stand there, so even a trailing comma, as in `("a",)`, is refused.
  if (!literal->rest.eof()) return unexpected_token(literal->rest);
  return std::move(literal->value);
}

std::optional<Literal> as_string_literal(const TokenStream& tokens) {
  const TokenStream* stream = &tokens;
  // Each turn peels one None group. An empty stream, or one of several trees at some level, ends
  // the loop and is no string literal; so does a literal in real parentheses, since only None
  // groups are opened.
  while (stream->size() == 1) {
    const TokenTree& tree = stream->front();
    if (const auto* literal = std::get_if<Literal>(&tree))
      return literal->string_value() ? std::optional<Literal>(*literal) : std::nullopt;
    const auto* group = std::get_if<Group>(&tree);
    if (!group || group->delimiter != Delimiter::None) break;
    stream = &group->stream;
  }
  return std::nullopt;
}

}  // namespace tolvane
