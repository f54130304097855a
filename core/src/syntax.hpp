// Item model and parser: one struct, enum or union definition as the compiler
// hands it to a derive, read off the tape.
//
// The compiler hands a derive only items that parse, so the model holds what
// the derives use and no more: a type, a bound or an expression is not
// modelled but kept as the run of trees it was written with.
//
// Nothing is copied: the model holds tape indices. Types, expressions,
// bounds and attributes that the output repeats are Pieces: lists of the
// tape indices of the trees they were written with, each copied whole (a
// group with everything inside). A list rather than a range of the tape,
// because the parser looks through None-delimited groups (macro_rules!
// fragments), so the trees of one piece need not be siblings.
#pragma once

#include "problem.hpp"
#include "tape.hpp"
#include "text.hpp"

namespace tolvane {

/// A tree of a piece: its tape index, and whether a punctuation there is
/// copied with alone spacing. A copied type or bound never ends in a joint
/// punctuation, which would glue to whatever stands after it in the output
/// (`Into<u8>=` before `>` would read `>>`). One word, the flag in its top
/// bit: pieces are many. Always inlined, so that a TreeRef costs what the
/// bare index with a flag bit did.
class TreeRef {
 public:
  /// The tree at `index`, copied as written.
  // NOLINTNEXTLINE: an index converts, as a ref of the tree written there
  TOLVANE_ALWAYS_INLINE constexpr TreeRef(u32 index) : bits_(index) {}
  /// The tree at `index`, a punctuation there copied alone.
  TOLVANE_ALWAYS_INLINE static constexpr TreeRef alone(u32 index) {
    return TreeRef(index | alone_bit);
  }

  [[nodiscard]] TOLVANE_ALWAYS_INLINE constexpr u32 index() const { return bits_ & ~alone_bit; }
  [[nodiscard]] TOLVANE_ALWAYS_INLINE constexpr bool is_alone() const {
    return (bits_ & alone_bit) != 0;
  }

 private:
  // Tape indices stay below it: the input's length bounds them far lower.
  static constexpr u32 alone_bit = 0x80000000u;
  u32 bits_;
};

/// A slice of Parser::refs: the trees of one piece, in order.
struct Piece {
  u32 first = 0;
  u32 count = 0;
};

/// A slice of one of the parser's arrays (attributes, fields, ...).
struct Slice {
  u32 first = 0;
  u32 count = 0;
};

enum class AttrStyle : u8 { Outer, Inner };
enum class MetaKind : u8 { Path, List, NameValue };

/// `#[path]`, `#[path(args)]` or `#[path = value]`. The path is a list of
/// identifiers (a Piece of their tape indices).
struct Attribute {
  AttrStyle style = AttrStyle::Outer;
  bool leading_colon = false;
  Piece path;
  MetaKind kind = MetaKind::Path;
  u32 args = none;   // List: the delimited argument group
  Piece value;       // NameValue: the value expression's trees
  u32 eq = none;     // NameValue: the `=`
  Piece tokens;      // the whole attribute as written: `#`, `!`?, `[...]`
};

enum class GenericParamKind : u8 { Lifetime, Type, Const };

struct GenericParam {
  GenericParamKind kind = GenericParamKind::Type;
  Piece attrs;               // outer attributes, as written
  Piece name;                // `T`, `'a` (two tokens) or `N`
  u32 ident = none;          // Type and Const: the identifier
  u32 colon = none;
  Piece bounds;              // Lifetime and Type: the bounds and their `+`s, as written
  bool trait_bound = false;  // whether a bound is a trait's (not a lifetime)
  u32 const_token = none;    // Const: `const`
  Piece ty;                  // Const: the type
  u32 comma = none;          // the `,` written after the parameter
};

/// `for<...>? type : bounds` or `'a : lifetimes`, each printed as its parts.
struct WherePredicate {
  bool is_lifetime = false;
  Piece for_lifetimes;       // `for < ... >` or empty
  Piece bounded_ty;          // the bounded type, or the lifetime
  u32 bare_ident = none;     // set when bounded_ty is one identifier
  u32 colon = none;
  Piece bounds;              // as written; may be empty, may end with `+`
  bool trait_bound = false;  // whether a bound is a trait's (not a lifetime)
  u32 comma = none;
};

struct Generics {
  u32 lt = none;
  Slice params;              // of Parser::params
  u32 gt = none;
  u32 where_token = none;    // none when the item has no where clause
  Slice predicates;          // of Parser::predicates; may end with `,`
};

enum class FieldsKind : u8 { Named, Unnamed, Unit };

/// One field: what the Error derive reads (its attributes and type) and
/// what every derive binds it by.
struct Field {
  u32 ident = none;  // a named field's identifier; `none` for a positional one
  Slice attrs;       // of Parser::attrs
  Piece ty;
};

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  Slice list;  // of Parser::fields
};

struct Variant {
  Slice attrs;  // of Parser::attrs
  u32 ident = none;
  Fields fields;
  SpanRange range;  // attributes through discriminant
};

enum class ItemKind : u8 { Struct, Enum, Union };

struct Item {
  Slice attrs;
  ItemKind kind = ItemKind::Struct;
  u32 ident = none;
  Generics generics;
  Fields fields;     // Struct and Union
  Slice variants;    // of Parser::variants; Enum
  SpanRange range;   // the whole item, outer attributes first
};

/// The parse of one item: the tape, the arrays the model's slices index,
/// and the derive's problem, where the first error met goes.
struct Parser {
  Parser(const Tape& t, Problem& sink) : tape(t), problem(sink) {}

  const Tape& tape;
  Problem& problem;
  Buf<TreeRef> refs;
  Buf<Attribute> attrs;
  Buf<GenericParam> params;
  Buf<WherePredicate> predicates;
  Buf<Field> fields;
  Buf<Variant> variants;

  [[nodiscard]] TreeRef ref(const Piece& p, u32 k) const { return refs[p.first + k]; }
  /// The tape index of a piece's tree.
  [[nodiscard]] u32 index(const Piece& p, u32 k) const { return refs[p.first + k].index(); }
};

/// Parses the whole tape as one item into `item`; false, with the
/// problem set, when it is no item or tokens follow it ("unexpected token"),
/// or when memory runs out (an OutOfMemory failure).
[[nodiscard]] bool parse_item(Parser& p, Item& item);

/// The attribute's arguments read as exactly one string literal: its tape
/// index, its value appended to `value`; or false with the parser's own
/// messages in `p.problem` (for example "expected string literal"), or with
/// the out-of-memory failure there.
[[nodiscard]] bool parse_string_argument(Parser& p, const Attribute& attr, u32& literal,
                                         String& value);

/// A string literal standing alone in a piece, looking through None groups
/// (macro fragments): its tape index in `literal`, its value appended to
/// `value`; or NotAString, `value` as it was.
[[nodiscard]] StringValue as_string_literal(const Parser& p, const Piece& piece, u32& literal,
                                            String& value);

/// Sets the problem to the error `message` spanned over `range` (unless a
/// failure is there already, which stays); false, for the caller to return.
bool error_spanned(Parser& p, const SpanRange& range, Text message);

/// The span range of an attribute as written, `#` through `]`.
[[nodiscard]] SpanRange attribute_range(const Parser& p, const Attribute& attr);

/// Whether the attribute's path is exactly the single identifier `name`.
[[nodiscard]] bool is_ident_path(const Parser& p, const Attribute& attr, Text name);

/// The first of `attrs` whose path is the single identifier `name`, or null.
[[nodiscard]] const Attribute* find_attribute(const Parser& p, Slice attrs, Text name);

}  // namespace tolvane
