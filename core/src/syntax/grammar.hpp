// Private to the parser: the parse functions that the files of the item
// grammar share. Each takes a cursor by value and returns the value with the
// cursor after it, or the error that rejected the input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cursor.hpp"
#include "tolvane/syntax.hpp"

namespace tolvane::syntax {

/// Outer attributes (inner ones are tolerated): `#[path]`, `#[path(...)]`,
/// `#[path = value]`.
[[nodiscard]] Result<Step<std::vector<Attribute>>> parse_attributes(Cursor c);

/// The tokens of the attributes, as written.
[[nodiscard]] TokenStream attribute_tokens(const std::vector<Attribute>& attrs);

/// A path of identifiers, as in attributes and `pub(in a::b)`.
[[nodiscard]] Result<Step<Path>> parse_mod_path(Cursor c);

/// `pub`, `pub(crate)`, `pub(in path)`, `crate`, or nothing (no tokens).
[[nodiscard]] Result<Step<TokenStream>> parse_visibility(Cursor c);

/// A type, kept as its tokens.
[[nodiscard]] Result<Step<TokenStream>> parse_type(Cursor c);

/// Where an expression ends: at a top-level `,`, or (a const parameter's
/// default, inside `<...>`) also at a top-level `>`.
enum class ExprEnd : std::uint8_t { Comma, CommaOrAngle };

/// An expression, kept as its tokens.
[[nodiscard]] Result<Step<TokenStream>> parse_expr(Cursor c, ExprEnd end);

/// Trait and lifetime bounds separated by `+`; possibly none.
[[nodiscard]] Result<Step<Punctuated<Bound>>> parse_bounds(Cursor c);

/// Lifetime bounds separated by `+`; possibly none.
[[nodiscard]] Result<Step<Punctuated<Bound>>> parse_lifetime_bounds(Cursor c);

/// `<...>` after an item's name; no parameters and no `<` when absent.
[[nodiscard]] Result<Step<Generics>> parse_generics(Cursor c);

/// `where ...`, or nothing.
[[nodiscard]] Result<Step<std::optional<WhereClause>>> parse_where_clause(Cursor c);

}  // namespace tolvane::syntax
