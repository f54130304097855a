// The viewer's door to the token model and the rest of the host library
// (the lexer and its source files, running a derive): the names it uses and
// the few lookups it reads streams with. Everything in the viewer reaches
// the host library through this header, so moving the model means editing
// `model` below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tolvane/host/derive.hpp"
#include "tolvane/host/lex.hpp"
#include "tolvane/host/token.hpp"

namespace tolvane::viewer {

namespace model = ::tolvane::host;
// The rest of the host library (lexer, derive, diagnostics) by its own names.
using namespace ::tolvane::host;  // NOLINT: the viewer is written against the host model

using model::Delimiter;
using model::Group;
using model::Ident;
using model::Literal;
using model::Punct;
using model::Spacing;
using model::Span;
using model::span_of;
using model::to_string;
using model::TokenStream;
using model::TokenTree;

/// An identifier's name without its `r#`: what `r#type` binds is `type`.
[[nodiscard]] inline std::string_view unraw(std::string_view name) {
  return name.starts_with("r#") ? name.substr(2) : name;
}

/// The group at ts[i], or nothing (also past the end).
[[nodiscard]] inline const Group* group_at(const TokenStream& ts, std::size_t i) {
  return i < ts.size() ? std::get_if<Group>(&ts[i]) : nullptr;
}

/// The identifier at ts[i], or nothing (also past the end).
[[nodiscard]] inline const Ident* ident_at(const TokenStream& ts, std::size_t i) {
  return i < ts.size() ? std::get_if<Ident>(&ts[i]) : nullptr;
}

/// Whether ts[i] is the punctuation `c`.
[[nodiscard]] inline bool is_punct(const TokenStream& ts, std::size_t i, char c) {
  const Punct* p = i < ts.size() ? std::get_if<Punct>(&ts[i]) : nullptr;
  return p && p->ch == c;
}

/// The index of the first punctuation `c` in ts[from, end), or `end`.
[[nodiscard]] inline std::size_t find_punct(const TokenStream& ts, std::size_t from,
                                            std::size_t end, char c) {
  while (from < end && !is_punct(ts, from, c)) ++from;
  return from;
}

/// Whether ts[i] is an identifier, and `text` when given.
[[nodiscard]] inline bool is_ident(const TokenStream& ts, std::size_t i,
                                   std::string_view text = {}) {
  const Ident* id = ident_at(ts, i);
  return id && (text.empty() || id->text == text);
}

/// Whether ts[i] is a group delimited by `d`.
[[nodiscard]] inline bool is_group(const TokenStream& ts, std::size_t i, Delimiter d) {
  const Group* g = group_at(ts, i);
  return g && g->delimiter == d;
}

/// Whether an attribute starts at ts[i]: `#[...]`, or `#![...]` when `inner`.
[[nodiscard]] inline bool is_attribute(const TokenStream& ts, std::size_t i, bool inner) {
  if (!is_punct(ts, i, '#')) return false;
  if (inner) return is_punct(ts, i + 1, '!') && is_group(ts, i + 2, Delimiter::Bracket);
  return is_group(ts, i + 1, Delimiter::Bracket);
}

/// How ts[i] changes the depth of angle brackets in a type or generics:
/// 1 for `<`, -1 for `>`, 0 otherwise; the `>` of `->` and `=>` closes
/// nothing.
[[nodiscard]] inline int angle_step(const TokenStream& ts, std::size_t i) {
  if (is_punct(ts, i, '<')) return 1;
  if (!is_punct(ts, i, '>')) return 0;
  const auto* before = i > 0 ? std::get_if<Punct>(&ts[i - 1]) : nullptr;
  const bool arrow =
      before && before->spacing == Spacing::Joint && (before->ch == '-' || before->ch == '=');
  return arrow ? 0 : -1;
}

/// The first index k of ts[from, end) at which stop(k, depth) holds, where
/// depth counts the angle brackets open before ts[k] (angle_step; a `>` with
/// none open closes nothing); `end` when there is none. Every scan of a type
/// or of generics outside their angle brackets is this one.
///   `HashMap<K, V>, u8`: the first `,` at depth 0 is at 6
template <typename Stop>
[[nodiscard]] std::size_t scan_angles(const TokenStream& ts, std::size_t from, std::size_t end,
                                      Stop stop) {
  int depth = 0;
  for (std::size_t k = from; k < end; ++k) {
    if (stop(k, depth)) return k;
    depth += angle_step(ts, k);
    if (depth < 0) depth = 0;
  }
  return end;
}

/// Which commas part a list: every comma of its level, or only those
/// outside the angle brackets of a type or generics (`HashMap<K, V>` is one
/// part then).
enum class Commas : std::uint8_t { All, OutsideAngles };

/// The parts of ts[from, end) between its commas, as [begin, end) index
/// pairs: an empty part between two commas is one, a trailing comma starts
/// none. Every list the viewer splits at its commas is split by this.
///   `a, , b,`: [0, 1) [2, 2) [3, 4)
[[nodiscard]] inline std::vector<std::pair<std::size_t, std::size_t>> comma_parts(
    const TokenStream& ts, std::size_t from, std::size_t end, Commas commas) {
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  while (from < end) {
    const std::size_t comma = scan_angles(ts, from, end, [&](std::size_t k, int depth) {
      return is_punct(ts, k, ',') && (commas == Commas::All || depth == 0);
    });
    parts.emplace_back(from, comma);
    from = comma + 1;
  }
  return parts;
}

/// Calls visit(s) for every stream s of `tokens`, `tokens` first, then the
/// streams of its groups (the last group's first, each before those inside
/// it). Iterative: depth is bounded by the lexer and the wire, but a walk
/// needs no stack of calls for it. `Stream` is TokenStream, or const.
template <typename Stream, typename Visit>
void each_stream(Stream& tokens, Visit visit) {
  std::vector<Stream*> todo{&tokens};
  while (!todo.empty()) {
    Stream& s = *todo.back();
    todo.pop_back();
    visit(s);
    for (auto& tree : s)
      if (auto* g = std::get_if<Group>(&tree)) todo.push_back(&g->stream);
  }
}

}  // namespace tolvane::viewer
