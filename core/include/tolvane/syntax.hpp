// Item model and parser: one struct, enum or union definition as the compiler
// hands it to a derive, and the renderings the generators need (generics for
// an impl header, where clauses, error values spanned over a node).
//
// Types, expressions and bounds are kept as the tokens they were written
// with; only what the derive reads is broken down further.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvane/error.hpp"
#include "tolvane/token.hpp"

namespace tolvane {

/// A list of items with the separator written after each (absent after the
/// last one unless the source has a trailing separator).
template <class T>
using Punctuated = std::vector<std::pair<T, std::optional<Punct>>>;

/// Span range of a node as it prints: its first and its last token.
struct SpanRange {
  Span first;
  Span last;
};

struct PathSegment {
  Ident ident;
  bool has_arguments = false;  // `<...>` or `(...)` after the identifier
};

struct Path {
  bool leading_colon = false;
  std::vector<PathSegment> segments;

  /// Exactly the single identifier `name`: no leading `::`, one segment,
  /// no generic arguments.
  [[nodiscard]] bool is_ident(std::string_view name) const;
};

enum class AttrStyle : std::uint8_t { Outer, Inner };
enum class MetaKind : std::uint8_t { Path, List, NameValue };

/// `#[path]`, `#[path(args)]` or `#[path = value]`.
struct Attribute {
  AttrStyle style = AttrStyle::Outer;
  Path path;
  MetaKind kind = MetaKind::Path;
  Group args;          // List: the delimited argument group, as written
  TokenStream value;   // NameValue: the value expression's tokens
  TokenStream tokens;  // the whole attribute as written: `#`, `!`?, `[...]`
};

/// A bound of a type parameter or a type predicate.
struct Bound {
  bool is_trait = false;  // false for lifetimes (`'a`)
  TokenStream tokens;
};

enum class GenericParamKind : std::uint8_t { Lifetime, Type, Const };

struct GenericParam {
  GenericParamKind kind = GenericParamKind::Type;
  TokenStream attrs;          // outer attributes, as written
  TokenStream name;           // `T`, `'a` (two tokens) or `N`
  std::optional<Ident> ident; // Type and Const: the identifier
  std::optional<Punct> colon;
  Punctuated<Bound> bounds;   // Lifetime and Type
  TokenStream const_token;    // Const: `const`
  TokenStream ty;             // Const: the type
  TokenStream default_value;  // `= ...` without the `=`; empty when none
};

struct WherePredicate {
  bool is_lifetime = false;
  TokenStream tokens;             // Lifetime predicates: as written
  TokenStream for_lifetimes;      // Type: `for < ... >` or empty
  TokenStream bounded_ty;         // Type: the bounded type
  std::optional<Ident> bare_ident;  // Type: set when bounded_ty is one identifier
  Punct colon;
  Punctuated<Bound> bounds;       // may be empty, may end with `+`
};

struct WhereClause {
  Ident where_token;
  Punctuated<WherePredicate> predicates;  // may end with `,`
};

struct Generics {
  std::optional<Punct> lt;
  Punctuated<GenericParam> params;
  std::optional<Punct> gt;
  std::optional<WhereClause> where_clause;
};

enum class FieldsKind : std::uint8_t { Named, Unnamed, Unit };

struct Field {
  TokenStream attrs;
  TokenStream vis;
  std::optional<Ident> ident;  // Named fields only
  TokenStream ty;
};

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  std::vector<Field> fields;
};

struct Variant {
  std::vector<Attribute> attrs;
  Ident ident;
  Fields fields;
  TokenStream discriminant;  // the expression after `=`; empty when none
  SpanRange range;           // attributes through discriminant
};

enum class ItemKind : std::uint8_t { Struct, Enum, Union };

struct Item {
  std::vector<Attribute> attrs;
  TokenStream vis;
  ItemKind kind = ItemKind::Struct;
  Ident ident;
  Generics generics;
  Fields fields;                  // Struct and Union
  std::vector<Variant> variants;  // Enum
  SpanRange range;                // the whole item, outer attributes first
};

/// Parses one complete item; tokens left after it are "unexpected token".
[[nodiscard]] Result<Item> parse_item(const TokenStream& input);

/// An error value spanned over a node.
[[nodiscard]] Error error_spanned(const SpanRange& range, std::string message);

/// `:: core :: compile_error ! { "message" }` with the error's spans.
[[nodiscard]] TokenStream to_compile_error(const Error& error);

/// Generics for an impl header: `< 'a , T : Bound , const N : usize >`,
/// lifetimes first, without defaults; nothing when there are no parameters.
void append_impl_generics(TokenStream& out, const Generics& generics);

/// Generics for the type: `< 'a , T , N >`; nothing when there are none.
void append_ty_generics(TokenStream& out, const Generics& generics);

/// `where` and the predicates; nothing when there are no predicates.
void append_where_clause(TokenStream& out, const WhereClause& clause);

/// The parse of an attribute's arguments as exactly one string literal, with
/// the parser's own messages (for example "expected string literal").
[[nodiscard]] Result<Literal> parse_string_argument(const Attribute& attr);

/// A string literal standing alone in `tokens`, looking through
/// None-delimited groups (macro fragments), or nothing.
[[nodiscard]] std::optional<Literal> as_string_literal(const TokenStream& tokens);

}  // namespace tolvane
