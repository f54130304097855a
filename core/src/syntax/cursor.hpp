// Private to the parser: the flat token index, the cursor that walks it, and
// the few navigation functions that look at tokens.
//
// The index lists every tree of the input once, each group followed by its
// contents and an end entry. A cursor is a position in it: copying one is
// free, stepping over a group is one jump, and a None-delimited group
// (a macro_rules! fragment) that the parser looks through is left again by
// skipping its end entry. Nothing is copied while parsing except the pieces
// the item model keeps.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tolvane/error.hpp"
#include "tolvane/token.hpp"

namespace tolvane::syntax {

/// One entry of the index: a tree, or the end of the group before it.
struct Entry {
  const TokenTree* tree = nullptr;  // nullptr marks an end
  std::size_t end = 0;              // a group: the index of its end entry
};

/// The flat index of a stream, which must outlive it.
using TokenIndex = std::vector<Entry>;

/// Indexes `stream`; groups nested deeper than max_nesting_depth are an error
/// spanned at the first group too deep.
[[nodiscard]] Result<TokenIndex> index_tokens(const TokenStream& stream);

/// A position in a TokenIndex, bounded by the end of one group (its scope).
/// None-delimited groups are transparent to the navigation functions below
/// and opaque to tree()/next(), which see them as one tree; an empty one (an
/// empty `vis` fragment) is not seen at all.
class Cursor {
 public:
  /// The start of the whole indexed stream; its end reads as `end_span`.
  Cursor(const TokenIndex& index, Span end_span);

  /// Nothing but None-delimited groups left before the end of the scope.
  [[nodiscard]] bool eof() const;
  /// The tree here as written, a None group being one tree; nullptr at the end.
  [[nodiscard]] const TokenTree* tree() const;
  /// Past tree(); only when tree() is not nullptr.
  [[nodiscard]] Cursor next() const;
  /// Inside every None group that starts here.
  [[nodiscard]] Cursor look_through() const;
  /// The contents of the delimited group that tree() is.
  [[nodiscard]] Cursor enter() const;
  /// The span of the token here (None groups looked through), or the span of
  /// the scope's end.
  [[nodiscard]] Span span() const;
  /// The span that the end of the scope reads as: its group's, or call-site.
  [[nodiscard]] Span end_span() const { return end_span_; }

 private:
  Cursor(const Entry* entries, std::size_t pos, std::size_t scope, Span end_span);
  void settle();

  const Entry* entries_;
  std::size_t pos_;
  std::size_t scope_;  // the end entry of the group the cursor walks
  Span end_span_;
};

/// A parsed value and the cursor after it.
template <class T>
struct Step {
  T value;
  Cursor rest;
};

/// The punctuation a take_punct() found, if any.
[[nodiscard]] inline std::optional<Punct> punct_of(const std::optional<Step<Punct>>& step) {
  return step ? std::optional<Punct>(step->value) : std::nullopt;
}

/// A delimited group taken from the input: the group, its contents, and the
/// cursor after it.
struct GroupStep {
  const Group* group;
  Cursor inner;
  Cursor rest;
};

[[nodiscard]] const Punct* peek_punct(const Cursor& c, char ch);
[[nodiscard]] const Ident* peek_ident(const Cursor& c);
[[nodiscard]] bool peek_keyword(const Cursor& c, std::string_view word);
[[nodiscard]] bool peek_group(const Cursor& c, Delimiter delimiter);
/// `'` followed by an identifier.
[[nodiscard]] bool peek_lifetime(const Cursor& c);
/// `first` joint with a `second` after it: one operator such as `->`.
[[nodiscard]] bool peek_joint(const Cursor& c, char first, char second);
/// `::`: a joint `:` followed by a `:`.
[[nodiscard]] bool peek_path_sep(const Cursor& c);

[[nodiscard]] std::optional<Step<Punct>> take_punct(const Cursor& c, char ch);
/// Any identifier, keywords included.
[[nodiscard]] std::optional<Step<Ident>> take_any_ident(const Cursor& c);
[[nodiscard]] std::optional<Step<Ident>> take_keyword(const Cursor& c, std::string_view word);
[[nodiscard]] std::optional<Step<Literal>> take_literal(const Cursor& c);
/// The two tokens of a lifetime.
[[nodiscard]] std::optional<Step<TokenStream>> take_lifetime(const Cursor& c);
/// The two tokens of `::`.
[[nodiscard]] std::optional<Step<TokenStream>> take_path_sep(const Cursor& c);
/// A group with this delimiter (not None).
[[nodiscard]] std::optional<GroupStep> take_group(const Cursor& c, Delimiter delimiter);
/// A group delimited by parentheses, brackets or braces.
[[nodiscard]] std::optional<GroupStep> take_delimited(const Cursor& c);
/// Every tree left in the scope, as written.
[[nodiscard]] TokenStream take_rest(Cursor c);

/// An identifier that is not a keyword: the name of an item, a field, a
/// variant or a generic parameter.
[[nodiscard]] Result<Step<Ident>> parse_ident(const Cursor& c);

/// "expected WHAT" at the token here, or "unexpected end of input, expected
/// WHAT" at the end of the scope.
[[nodiscard]] Error expected(const Cursor& c, std::string_view what);
/// "unexpected token" at the token here.
[[nodiscard]] Error unexpected_token(const Cursor& c);

}  // namespace tolvane::syntax
