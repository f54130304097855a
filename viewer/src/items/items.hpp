// The items of a source file that the viewer hands to the derive.
//
// Finds the structs, enums and unions of a token stream, at the top level
// and inside inline modules (`mod name { ... }`), and passes over every other
// item (`use`, `fn`, `impl`, `mod name;`, macros, ...) with what it holds.
// Not a parser: it only finds where items end, by their delimiters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "items/attribute_cfg.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// Which items to hand to the derive: those that derive Display or Error, as
/// the compiler would run them; or every struct, enum and union.
enum class Selection : std::uint8_t { Derived, All };

/// What find_items does with the cfg: applies it, leaving out what it
/// excludes and configuring the items' tokens; or only judges it (source
/// mode: a block sits beside its item, under the same modules' cfg, and a
/// cfg on the item itself is source mode's to refuse), keeping every item
/// whatever the cfg of it and of the modules around it, with no tokens yet
/// (configure_tokens gives them). A malformed cfg is an error either way.
enum class CfgUse : std::uint8_t { Apply, JudgeOnly };

/// One struct, enum or union: its tokens as the compiler gives them to a
/// derive (outer attributes first, `#[derive(...)]` attributes dropped,
/// configured: attribute_cfg.hpp). Or a struct, enum, union or module whose cfg or
/// cfg_attr is malformed: its error, and no tokens (a mod without a name
/// for the file's own inner attributes).
struct SourceItem {
  std::string module;   // the inline modules it is in, `errors::io::`; empty at the top
  std::string keyword;  // struct, enum, union, or mod for an error
  std::string name;     // the identifier after the keyword; empty when missing
  Span name_span;       // the name's; the item's first token's when it has none
  // With CfgUse::JudgeOnly, no tokens and no error inside the item
  // yet: configure_tokens gives them.
  TokenStream tokens;
  std::optional<Diagnostic> error;
  // The item as written, attributes first, as (*level)[start, end): level is
  // the stream that holds it in the tokens find_items read, which must
  // outlive the item; none for a malformed cfg's item. Source mode reads it
  // (source_of) with no copy of every item of a large file.
  const TokenStream* level = nullptr;
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<Derive> derives;  // ours that its #[derive(...)]s list, in order, each once
};

/// The item as written, attributes first; empty for a malformed cfg's item.
[[nodiscard]] std::span<const TokenTree> source_of(const SourceItem& item);

/// Sets the tokens of an item as written (a `level`) that find_items found
/// with CfgUse::JudgeOnly, configured by `cfg` as CfgUse::Apply gives
/// them; or its error and no tokens. Source mode configures only the
/// items it marks, one at a time.
void configure_tokens(SourceItem& item, const CfgSet& cfg);

/// The index after the outer attributes and the visibility from i, where an
/// item's keyword or a variant's name is.
///   after_attributes(`#[a] pub(crate) struct S;`, 0) == 4, at `struct`
[[nodiscard]] std::size_t after_attributes(const TokenStream& ts, std::size_t i);

/// `mod name { ... }` at i: its body, or nothing (`mod name;` included).
[[nodiscard]] const Group* module_body(const TokenStream& ts, std::size_t i);

/// A macro call at i: `path ! (...) ;`, `path ! { ... }`, or
/// `macro_rules ! name { ... }`. The index after it, or 0 when there is none.
[[nodiscard]] std::size_t after_macro(const TokenStream& ts, std::size_t i);

/// The item's path in its file: `errors::io::ReadError`, or its modules and
/// `(unnamed item)` when it has no name.
[[nodiscard]] std::string path_of(const SourceItem& item);

/// The path of what holds the token with `span` in `item`: the variant of
/// an enum whose attributes or name it is (`errors::io::WriteError::Disk`),
/// else the item (path_of).
[[nodiscard]] std::string path_at(const SourceItem& item, Span span);

/// The items of `file` that `selection` keeps, in source order, configured
/// by `cfg`: those whose cfg does not hold, or that are in a module or a
/// file whose cfg does not (outer, or an inner `#![cfg]` at the start of
/// its body or of the file, as the compiler reads them), are left out. An
/// item derives what a `#[derive(...)]` on it (given through a cfg_attr too)
/// lists of ours: Display by a path ending in `Display` (`Display`,
/// `tolvane::Display`, `::tolvane::Display`); Error by a path from
/// `tolvane` ending in `Error` (`tolvane::Error`, `::tolvane::Error`), or by
/// a bare name that a `use` in the item's own file or module binds to
/// tolvane's Error (`use tolvane::Error;`, `use tolvane::{Display, Error};`,
/// `use tolvane::Error as TolvaneError;`; not a glob), so that thiserror's
/// `Error` is not taken for ours (a `use` whose cfg does not hold or is
/// malformed binds nothing). The attributes of the file and of every struct,
/// enum, union and module are configured, the insides of those kept only: a
/// malformed cfg elsewhere is not found. With CfgUse::JudgeOnly, no item is
/// left out for its cfg, and none has its tokens yet.
[[nodiscard]] std::vector<SourceItem> find_items(const TokenStream& file, Selection selection,
                                                 const CfgSet& cfg, CfgUse use = CfgUse::Apply);

}  // namespace tolvane::viewer
