// The item: a struct, enum or union definition with its fields and
// variants, and the span range of every node that errors are spanned over.
#include "grammar.hpp"

namespace tolvane {
namespace syntax {
namespace {

// list: (element (',' element)* ','?)?, filling the scope of `c`
template <class T, class ParseOne>
Result<std::vector<T>> parse_comma_list(Cursor c, ParseOne parse_one) {
  // On each pass `c` stands at the start of an element or at the end of the scope. An empty scope
  // gives an empty list, and a trailing comma ends the loop at its condition. In `a,,b` the second
  // comma reaches `parse_one`, which has to reject it.
  std::vector<T> out;
  while (!c.eof()) {
    Result<Step<T>> one = parse_one(c);
    if (!one.ok()) return one.take_error();
    out.push_back(std::move(one.value().value));
    // Only the step's value was moved out above, so its cursor can still be read.
    c = one.value().rest;
    if (c.eof()) break;
    auto comma = take_punct(c, ',');
    if (!comma) return expected(c, "`,`");
    c = comma->rest;
  }
  return out;
}

// field-head: outer-attrs visibility
Result<Step<Field>> parse_field_head(Cursor c) {
  auto attrs = parse_attributes(c);
  if (!attrs.ok()) return attrs.take_error();
  auto vis = parse_visibility(attrs.value().rest);
  if (!vis.ok()) return vis.take_error();
  Field field;
  // A field keeps its attributes flattened to tokens, while items and variants keep the parsed
  // list. The name and type stay unset here, for the two callers to fill in.
  field.attrs = attribute_tokens(attrs.value().value);
  field.vis = std::move(vis.value().value);
  return Step<Field>{std::move(field), vis.value().rest};
}

// named-field: field-head identifier ':' type
Result<Step<Field>> parse_named_field(Cursor c) {
  auto head = parse_field_head(c);
  if (!head.ok()) return head;
  // Refers into `head`, so the name and type are added to the field already holding the attributes
  // and visibility. The return moves it into a new step, because the one in `head` still has the
  // cursor from before the name.
  Field& field = head.value().value;
  auto ident = parse_ident(head.value().rest);
  if (!ident.ok()) return ident.take_error();
  field.ident = std::move(ident.value().value);
  auto colon = take_punct(ident.value().rest, ':');
  if (!colon) return expected(ident.value().rest, "`:`");
  auto ty = parse_type(colon->rest);
  if (!ty.ok()) return ty.take_error();
  field.ty = std::move(ty.value().value);
  return Step<Field>{std::move(field), ty.value().rest};
}

// tuple-field: field-head type
Result<Step<Field>> parse_tuple_field(Cursor c) {
  auto head = parse_field_head(c);
  if (!head.ok()) return head;
  // For `pub (u8, u8)`, parse_visibility takes just `pub` and leaves the parentheses, so they are
  // read here as the type.
  auto ty = parse_type(head.value().rest);
  if (!ty.ok()) return ty.take_error();
  head.value().value.ty = std::move(ty.value().value);
  return Step<Field>{std::move(head.value().value), ty.value().rest};
}

// named-fields: '{' (named-field (',' named-field)* ','?)? '}'
Result<Fields> parse_named_fields(const GroupStep& braces) {
  // `braces.inner` covers the group's contents alone, so its end of input is the closing brace.
  // Going on after the group is left to the caller, which holds `braces.rest`.
  auto fields = parse_comma_list<Field>(braces.inner, parse_named_field);
  if (!fields.ok()) return fields.take_error();
  return Fields{FieldsKind::Named, std::move(fields.value())};
}

// tuple-fields: '(' (tuple-field (',' tuple-field)* ','?)? ')'
Result<Fields> parse_tuple_fields(const GroupStep& parens) {
  auto fields = parse_comma_list<Field>(parens.inner, parse_tuple_field);
  if (!fields.ok()) return fields.take_error();
  return Fields{FieldsKind::Unnamed, std::move(fields.value())};
}

// The first span of a node that starts with its attributes.
Span first_span(const std::vector<Attribute>& attrs, Span otherwise) {
  // Needs every attribute to hold at least one token, as `front()` on an empty stream is
  // undefined.
  return attrs.empty() ? otherwise : span_of(attrs.front().tokens.front());
}

// variant: outer-attrs visibility identifier (named-fields | tuple-fields)? ('=' expression)?
// The visibility is accepted and dropped, as the compiler rejects it later.
Result<Step<Variant>> parse_variant(Cursor c) {
  auto attrs = parse_attributes(c);
  if (!attrs.ok()) return attrs.take_error();
  auto vis = parse_visibility(attrs.value().rest);
  if (!vis.ok()) return vis.take_error();
  auto ident = parse_ident(vis.value().rest);
  if (!ident.ok()) return ident.take_error();
  Variant variant;
  variant.attrs = std::move(attrs.value().value);
  variant.ident = std::move(ident.value().value);
  // Reads `variant.attrs` and `variant.ident`, so it has to come after the moves that fill them.
  // With the visibility dropped, a variant without attributes starts at its name. The end is moved
  // forward below as more is read: for `A(u8) = 3` it goes from `A` to the parentheses to `3`.
  variant.range = {first_span(variant.attrs, variant.ident.span), variant.ident.span};
  c = ident.value().rest;
  // A unit variant has neither group: its fields keep their default and `c` stays just after the
  // name.
  std::optional<GroupStep> group = take_group(c, Delimiter::Brace);
  if (!group) group = take_group(c, Delimiter::Parenthesis);
  if (group) {
    auto fields = group->group->delimiter == Delimiter::Brace ? parse_named_fields(*group)
                                                              : parse_tuple_fields(*group);
    if (!fields.ok()) return fields.take_error();
    variant.fields = std::move(fields.value());
    variant.range.last = group->group->span;
    c = group->rest;
  }
  if (auto eq = take_punct(c, '=')) {
    // With `Comma`, a `>` outside generic arguments belongs to the value, so `8 >> 1` is read
    // whole. The comma that ends it is left for parse_comma_list.
    auto value = parse_expr(eq->rest, ExprEnd::Comma);
    if (!value.ok()) return value.take_error();
    variant.discriminant = std::move(value.value().value);
    // parse_expr rejects an empty expression, so there is a last token to take the span from.
    variant.range.last = span_of(variant.discriminant.back());
    c = value.value().rest;
  }
  return Step<Variant>{std::move(variant), c};
}

// What follows an item's generics.
struct Body {
  // Parsed with the body because its place depends on the form of the item; parse_item_at then
  // moves it into the generics.
  std::optional<WhereClause> where_clause;
  Fields fields;
  // Filled for an enum alone, whose own `fields` stay at their default.
  std::vector<Variant> variants;
  Span last;  // the span of the body's last token
};

// where-clause? '{' ... '}', the body of an enum or a union
Result<Step<GroupStep>> parse_where_and_braces(Cursor c, Body& body) {
  auto where = parse_where_clause(c);
  if (!where.ok()) return where.take_error();
  // The clause and the last span go straight into the caller's `body`, which leaves the return
  // value free for the brace group, whose contents an enum and a union read differently.
  body.where_clause = std::move(where.value().value);
  auto braces = take_group(where.value().rest, Delimiter::Brace);
  if (!braces) return expected(where.value().rest, "`{`");
  body.last = braces->group->span;
  return Step<GroupStep>{*braces, braces->rest};
}

// struct-body: tuple-fields where-clause? ';'
//            | where-clause? (';' | named-fields)
Result<Step<Body>> parse_struct_body(Cursor c) {
  Body body;
  // A tuple struct has its where clause after the fields, as in `struct P<T>(T) where T: Copy;`,
  // and the other forms have it before. Testing for parentheses first settles which order applies.
  if (auto parens = take_group(c, Delimiter::Parenthesis)) {
    auto fields = parse_tuple_fields(*parens);
    if (!fields.ok()) return fields.take_error();
    body.fields = std::move(fields.value());
    auto where = parse_where_clause(parens->rest);
    if (!where.ok()) return where.take_error();
    body.where_clause = std::move(where.value().value);
    auto semi = take_punct(where.value().rest, ';');
    if (!semi) return expected(where.value().rest, "`;`");
    body.last = semi->value.span;
    return Step<Body>{std::move(body), semi->rest};
  }
  auto where = parse_where_clause(c);
  if (!where.ok()) return where.take_error();
  body.where_clause = std::move(where.value().value);
  c = where.value().rest;
  // A unit struct, with or without a where clause: its fields keep their default.
  if (auto semi = take_punct(c, ';')) {
    body.last = semi->value.span;
    return Step<Body>{std::move(body), semi->rest};
  }
  auto braces = take_group(c, Delimiter::Brace);
  if (!braces) {
    // Once a where clause has been read, neither `where` nor a tuple's `(` can follow, so the
    // message offers less.
    return expected(c, body.where_clause ? "`{` or `;`" : "`where`, `{`, `(` or `;`");
  }
  auto fields = parse_named_fields(*braces);
  if (!fields.ok()) return fields.take_error();
  body.fields = std::move(fields.value());
  body.last = braces->group->span;
  return Step<Body>{std::move(body), braces->rest};
}

// enum-body: where-clause? '{' (variant (',' variant)* ','?)? '}'
Result<Step<Body>> parse_enum_body(Cursor c) {
  Body body;
  // Besides returning the braces, this sets the where clause and last span of `body`, so only the
  // variants are left to add.
  auto braces = parse_where_and_braces(c, body);
  if (!braces.ok()) return braces.take_error();
  auto variants = parse_comma_list<Variant>(braces.value().value.inner, parse_variant);
  if (!variants.ok()) return variants.take_error();
  body.variants = std::move(variants.value());
  return Step<Body>{std::move(body), braces.value().rest};
}

// union-body: where-clause? named-fields
Result<Step<Body>> parse_union_body(Cursor c) {
  Body body;
  auto braces = parse_where_and_braces(c, body);
  if (!braces.ok()) return braces.take_error();
  auto fields = parse_named_fields(braces.value().value);
  if (!fields.ok()) return fields.take_error();
  body.fields = std::move(fields.value());
  return Step<Body>{std::move(body), braces.value().rest};
}

std::optional<ItemKind> kind_of(const Ident& keyword) {
  if (keyword == "struct") return ItemKind::Struct;
  if (keyword == "enum") return ItemKind::Enum;
  if (keyword == "union") return ItemKind::Union;
  return std::nullopt;
}

// item: outer-attrs visibility ('struct' | 'enum' | 'union') identifier generics body
Result<Step<Item>> parse_item_at(Cursor c) {
  auto attrs = parse_attributes(c);
  if (!attrs.ok()) return attrs.take_error();
  auto vis = parse_visibility(attrs.value().rest);
  if (!vis.ok()) return vis.take_error();
  c = vis.value().rest;
  // `union` is an ordinary identifier in Rust, unlike `struct` and `enum`, so all three are read
  // as any word and told apart by kind_of. A missing word and a wrong one give the same error, at
  // `c`.
  auto keyword = take_any_ident(c);
  const std::optional<ItemKind> kind = keyword ? kind_of(keyword->value) : std::nullopt;
  if (!kind) return expected(c, "`struct`, `enum` or `union`");
  auto ident = parse_ident(keyword->rest);
  if (!ident.ok()) return ident.take_error();
  auto generics = parse_generics(ident.value().rest);
  if (!generics.ok()) return generics.take_error();
  c = generics.value().rest;
  auto body = *kind == ItemKind::Struct ? parse_struct_body(c)
              : *kind == ItemKind::Enum ? parse_enum_body(c)
                                        : parse_union_body(c);
  if (!body.ok()) return body.take_error();

  // Built only after every part has parsed, so no error path leaves a half-filled item.
  Item item;
  item.attrs = std::move(attrs.value().value);
  item.vis = std::move(vis.value().value);
  item.kind = *kind;
  item.ident = std::move(ident.value().value);
  item.generics = std::move(generics.value().value);
  Body& parts = body.value().value;
  item.generics.where_clause = std::move(parts.where_clause);
  item.fields = std::move(parts.fields);
  item.variants = std::move(parts.variants);
  // The range starts at the first of attributes, visibility and keyword that is present: `#` in
  // `#[a] pub struct S;`, `pub` in `pub struct S;`, `struct` in `struct S;`. It reads `item.vis`
  // and `item.attrs`, so both must be moved in before this.
  const Span start = item.vis.empty() ? keyword->value.span : span_of(item.vis.front());
  item.range = {first_span(item.attrs, start), parts.last};
  return Step<Item>{std::move(item), body.value().rest};
}

}  // namespace
}  // namespace syntax

Result<Item> parse_item(const TokenStream& input) {
  using namespace syntax;
  auto index = index_tokens(input);
  if (!index.ok()) return index.take_error();
  auto item = parse_item_at(Cursor(index.value(), Span::call_site()));
  if (!item.ok()) return item.take_error();
  // parse_item_at stops after one item. In `struct A; struct B;` the second `struct` is reported
  // here instead of being ignored.
  if (!item.value().rest.eof()) return unexpected_token(item.value().rest);
  return std::move(item.value().value);
}

}  // namespace tolvane
