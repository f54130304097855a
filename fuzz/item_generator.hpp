// A structured generator for the token-stream fuzz target: fuzz bytes in,
// one well-formed token tree out, shaped mostly like a struct, enum or union
// definition so that mutations reach the parser's and the derive's depths,
// with random trees mixed in at every point so that odd shapes do too.
//
// Every tree it makes is one the bridge could send: identifiers that
// is_valid_ident accepts, Rust punctuation, non-empty UTF-8 literals, span
// ids from first_input_span_id on, nesting at most max_nesting_depth.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tolvane/host/token.hpp"

namespace tolvane::host::fuzz {

class ItemGenerator {
 public:
  explicit ItemGenerator(FuzzedDataProvider& p) : p_(p) {}

  /// The item; afterwards span_count() is the count its ids need.
  TokenStream item() {
    TokenStream out;
    attrs(out);
    if (pick(4) == 0) vis(out);
    const std::uint8_t kind = pick(8);
    ident(out, kind < 4 ? "struct" : kind < 7 ? "enum" : "union");
    ident(out, pick_of(type_names));
    if (pick(3) == 0) generics(out);
    if (kind < 4) {
      struct_body(out);
    } else if (kind < 7) {
      enum_body(out);
    } else {
      named_fields(out);
    }
    // Something after the item now and then: "unexpected token" paths.
    if (pick(16) == 0) chaos(out);
    return out;
  }

  [[nodiscard]] std::uint32_t span_count() const { return next_span_; }

 private:
  static constexpr std::array<std::string_view, 12> type_names = {
      "T", "U", "Disk", "Error", "Self", "r#type", "core", "u8", "String", "Vec", "Option", "a"};
  static constexpr std::array<std::string_view, 11> field_names = {
      "a", "b", "name", "r#type", "_0", "x1", "T", "self_", "_", "formatter", "source"};
  // The Error derive's attributes among them.
  static constexpr std::array<std::string_view, 17> attr_names = {
      "doc",    "doc",  "doc",   "tolvane",   "tolvane", "ignore_extra_doc_attributes",
      "prefix_enum_doc_attributes", "derive", "allow",  "r#tolvane", "cfg", "repr",
      "source", "from", "error", "error",     "backtrace"};
  // Pieces of messages: placeholders of every form, escapes of braces,
  // paragraph breaks, characters that need escaping in a literal.
  static constexpr std::array<std::string_view, 24> message_pieces = {
      " Disk ", "{name}", "{0}", "{1}", "{a:?}", "{0:>8}", "{}", "{{", "}}", "{", "}",
      "\n", "\n\n", " \n ", "\t", "\"", "\\", std::string_view("\0", 1), "\xc3\xa9", "\xf0\x9f\xa6\x80",
      "{r#type}", "{:x}", "{b:#?}", "{_0}"};
  static constexpr std::string_view puncts = "=<>!~+-*/%^&|@.,;:#$?'";

  FuzzedDataProvider& p_;
  std::uint32_t next_span_ = first_input_span_id;
  std::size_t depth_ = 0;        // groups open around what is being written
  std::size_t type_depth_ = 0;   // ty() calls open, bounding `&&&T` and `A<B<C>>`
  std::size_t budget_ = 1 << 14; // trees still allowed

  std::uint8_t pick(std::uint8_t n) {
    return p_.ConsumeIntegralInRange<std::uint8_t>(0, static_cast<std::uint8_t>(n - 1));
  }

  template <std::size_t N>
  std::string_view pick_of(const std::array<std::string_view, N>& options) {
    return options[p_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }

  /// Whether a list goes on: stops when the bytes or the budget run out.
  bool more() { return budget_ > 0 && p_.ConsumeBool(); }

  /// Like more(), for lists that are usually short: one chance in `n`.
  /// Exhausted bytes read as 0, which always stops.
  bool again(std::uint8_t n) { return budget_ > 0 && pick(n) == n - 1; }

  Span span() {
    if (budget_ > 0) --budget_;
    return Span{next_span_++};
  }

  void ident(TokenStream& out, std::string_view text) { out.emplace_back(Ident{std::string(text), span()}); }

  void punct(TokenStream& out, char ch, Spacing spacing = Spacing::Alone) {
    out.emplace_back(Punct{ch, spacing, span()});
  }

  void path_sep(TokenStream& out) {
    punct(out, ':', Spacing::Joint);
    punct(out, ':');
  }

  /// Appends a group whose contents `body` writes; nothing at the nesting
  /// limit or when the budget is spent, which also bounds the recursion.
  template <class Body>
  void group(TokenStream& out, Delimiter delimiter, Body body) {
    if (depth_ >= max_nesting_depth || budget_ == 0) return;
    const Span s = span();
    Group g{delimiter, {}, s};
    ++depth_;
    body(g.stream);
    --depth_;
    out.emplace_back(std::move(g));
  }

  // ---- random trees

  /// A valid identifier: from the pools, or ASCII letters and digits.
  std::string random_ident() {
    if (pick(2) == 0) return std::string(pick_of(field_names));
    std::string text = pick(4) == 0 ? "r#" : "";
    const std::size_t len = p_.ConsumeIntegralInRange<std::size_t>(1, pick(8) == 0 ? 300 : 8);
    for (std::size_t i = 0; i < len; ++i) {
      static constexpr std::string_view chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
      text += chars[p_.ConsumeIntegralInRange<std::size_t>(0, i == 0 ? chars.size() - 11 : chars.size() - 1)];
    }
    return is_valid_ident(text) ? text : "x";
  }

  /// Message text from the pieces, sometimes long.
  std::string message() {
    std::string text;
    const std::size_t pieces = p_.ConsumeIntegralInRange<std::size_t>(0, pick(16) == 0 ? 400 : 6);
    for (std::size_t i = 0; i < pieces && p_.remaining_bytes() > 0; ++i) text += pick_of(message_pieces);
    return text;
  }

  void literal(TokenStream& out) {
    switch (pick(6)) {
      case 0:
      case 1: out.emplace_back(Literal::string(message(), span())); break;
      case 2: out.emplace_back(Literal{"r#\"" + message() + "\"#", span()}); break;
      case 3: out.emplace_back(Literal{std::to_string(p_.ConsumeIntegral<std::uint16_t>()), span()}); break;
      case 4: {
        // Written forms straight from the bytes: what a lexer might keep.
        std::string repr = p_.ConsumeRandomLengthString(32);
        if (repr.empty() || !is_utf8_ascii(repr)) repr = "'c'";
        out.emplace_back(Literal{std::move(repr), span()});
        break;
      }
      default: {
        static constexpr std::array<std::string_view, 8> forms = {
            "b\"x\"", "c\"x\"", "'{'", "1u8", "\"\\u{10FFFF}\"", "\"a\" ", "\"\"", "r\"\""};
        out.emplace_back(Literal{std::string(pick_of(forms)), span()});
      }
    }
  }

  static bool is_utf8_ascii(std::string_view s) {
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  }

  /// Any tree: the random part of the generator.
  void chaos(TokenStream& out) {
    switch (pick(8)) {
      case 0:
      case 1: ident(out, random_ident()); break;
      case 2: literal(out); break;
      case 3:
      case 4:
        punct(out, puncts[p_.ConsumeIntegralInRange<std::size_t>(0, puncts.size() - 1)],
              pick(2) == 0 ? Spacing::Joint : Spacing::Alone);
        break;
      case 5: {
        // A tower of groups, up to the limit: the bounded recursion paths.
        const std::size_t room = max_nesting_depth - depth_;
        const std::size_t levels = room == 0 ? 0 : p_.ConsumeIntegralInRange<std::size_t>(1, room);
        tower(out, levels);
        break;
      }
      default:
        group(out, static_cast<Delimiter>(pick(4)), [&](TokenStream& s) {
          while (more()) chaos(s);
        });
    }
  }

  void tower(TokenStream& out, std::size_t levels) {
    if (levels == 0) {
      chaos(out);
      return;
    }
    // Built inside out, without recursion; what is inside counts the levels
    // around it.
    levels = std::min(levels, max_nesting_depth - depth_);
    TokenStream inner;
    depth_ += levels;
    chaos(inner);
    depth_ -= levels;
    for (std::size_t i = 0; i < levels; ++i) {
      Group g{static_cast<Delimiter>(pick(4)), std::move(inner), span()};
      inner = TokenStream{};
      inner.emplace_back(std::move(g));
    }
    out.insert(out.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
  }

  // ---- item-shaped trees

  void attrs(TokenStream& out) {
    while (more()) {
      if (pick(12) == 0) {
        chaos(out);
        continue;
      }
      punct(out, '#');
      if (pick(16) == 0) punct(out, '!');
      group(out, pick(10) == 0 ? static_cast<Delimiter>(pick(4)) : Delimiter::Bracket,
            [&](TokenStream& s) { meta(s); });
    }
  }

  // meta: path | path '=' value | path group
  void meta(TokenStream& s) {
    if (pick(10) == 0) path_sep(s);
    ident(s, pick_of(attr_names));
    if (pick(12) == 0) {
      path_sep(s);
      ident(s, random_ident());
    }
    switch (pick(5)) {
      case 0: break;
      case 1:
      case 2:
        punct(s, '=');
        value(s);
        break;
      default:
        group(s, pick(6) == 0 ? static_cast<Delimiter>(pick(4)) : Delimiter::Parenthesis,
              [&](TokenStream& args) {
                if (pick(4) == 0)
                  ident(args, "transparent");
                else
                  value(args);
                while (again(4)) {
                  punct(args, ',');
                  value(args);
                }
              });
    }
  }

  // A value: a literal, sometimes inside a None group (a macro fragment),
  // sometimes a macro call or anything at all.
  void value(TokenStream& s) {
    switch (pick(8)) {
      case 0: group(s, Delimiter::None, [&](TokenStream& g) { literal(g); }); break;
      case 1:
        ident(s, "concat");
        punct(s, '!');
        group(s, Delimiter::Parenthesis, [&](TokenStream& g) { literal(g); });
        break;
      case 2: chaos(s); break;
      default: literal(s);
    }
  }

  void vis(TokenStream& out) {
    ident(out, "pub");
    if (pick(2) == 0)
      group(out, Delimiter::Parenthesis, [&](TokenStream& g) {
        if (pick(2) == 0) ident(g, "in");
        ident(g, pick(2) == 0 ? "crate" : "super");
      });
  }

  void lifetime(TokenStream& out) {
    punct(out, '\'', Spacing::Joint);
    ident(out, pick(2) == 0 ? "a" : "b");
  }

  // generics: '<' (param (',' param)* ','?)? '>' where-clause?
  void generics(TokenStream& out) {
    punct(out, '<');
    while (more()) {
      switch (pick(6)) {
        case 0: lifetime(out); break;
        case 1:
          ident(out, "const");
          ident(out, "N");
          punct(out, ':');
          ty(out);
          break;
        case 2: chaos(out); break;
        default:
          ident(out, pick_of(type_names));
          if (pick(2) == 0) {
            punct(out, ':');
            bounds(out);
          }
          if (pick(6) == 0) {
            punct(out, '=');
            ty(out);
          }
      }
      if (pick(4) != 0) punct(out, ',');
    }
    punct(out, '>');
  }

  void bounds(TokenStream& out) {
    bound(out);
    while (again(3)) {
      punct(out, '+');
      bound(out);
    }
  }

  void bound(TokenStream& out) {
    if (pick(3) == 0) {
      lifetime(out);
      return;
    }
    if (pick(4) == 1) punct(out, '?');
    ty(out);
  }

  // where-clause: 'where' (predicate (',' predicate)* ','?)?
  void where_clause(TokenStream& out) {
    ident(out, "where");
    while (more()) {
      if (pick(5) == 0) {
        lifetime(out);
      } else {
        ty(out);
      }
      punct(out, ':');
      if (pick(6) != 0) bounds(out);
      if (pick(4) != 0) punct(out, ',');
    }
  }

  // A type, one of the common shapes. Choice 0, which exhausted bytes give,
  // is a plain name; nesting goes through group() or the depth guard.
  void ty(TokenStream& out) {
    if (type_depth_ >= max_nesting_depth || budget_ == 0) {
      ident(out, "T");
      return;
    }
    ++type_depth_;
    switch (pick(10)) {
      case 1:
        punct(out, '&');
        if (pick(2) == 1) lifetime(out);
        ty(out);
        break;
      case 2:
        group(out, Delimiter::Bracket, [&](TokenStream& g) {
          ty(g);
          if (pick(2) == 1) {
            punct(g, ';');
            literal(g);
          }
        });
        break;
      case 3:
        group(out, Delimiter::Parenthesis, [&](TokenStream& g) {
          while (more()) {
            ty(g);
            punct(g, ',');
          }
        });
        break;
      case 4: group(out, Delimiter::None, [&](TokenStream& g) { ty(g); }); break;
      case 5: chaos(out); break;
      case 6:
        path_sep(out);
        ident(out, "core");
        path_sep(out);
        ident(out, "fmt");
        path_sep(out);
        ident(out, "Display");
        break;
      default:
        ident(out, pick_of(type_names));
        if (pick(3) == 1) {
          punct(out, '<');
          ty(out);
          while (again(3)) {
            punct(out, ',');
            ty(out);
          }
          punct(out, '>');
        }
    }
    --type_depth_;
  }

  void field_attrs_and_vis(TokenStream& out) {
    if (pick(4) == 0) attrs(out);
    if (pick(4) == 0) vis(out);
  }

  void named_fields(TokenStream& out) {
    if (pick(4) == 0) where_clause(out);
    group(out, Delimiter::Brace, [&](TokenStream& g) {
      while (more()) {
        field_attrs_and_vis(g);
        ident(g, pick(6) == 0 ? random_ident() : std::string(pick_of(field_names)));
        punct(g, ':');
        ty(g);
        if (pick(6) != 0) punct(g, ',');
      }
    });
  }

  void tuple_fields(TokenStream& out) {
    group(out, Delimiter::Parenthesis, [&](TokenStream& g) {
      while (more()) {
        field_attrs_and_vis(g);
        ty(g);
        if (pick(6) != 0) punct(g, ',');
      }
    });
  }

  // struct-body: where? '{' fields '}' | '(' fields ')' where? ';' | where? ';'
  void struct_body(TokenStream& out) {
    switch (pick(3)) {
      case 0: named_fields(out); break;
      case 1:
        tuple_fields(out);
        if (pick(4) == 0) where_clause(out);
        punct(out, ';');
        break;
      default:
        if (pick(4) == 0) where_clause(out);
        punct(out, ';');
    }
  }

  // enum-body: where? '{' (variant (',' variant)* ','?)? '}'
  void enum_body(TokenStream& out) {
    if (pick(4) == 0) where_clause(out);
    group(out, Delimiter::Brace, [&](TokenStream& g) {
      while (more()) {
        attrs(g);
        ident(g, pick(4) == 0 ? random_ident() : std::string(pick_of(type_names)));
        switch (pick(4)) {
          case 0: named_fields(g); break;
          case 1: tuple_fields(g); break;
          default: break;
        }
        if (pick(6) == 0) {
          punct(g, '=');
          literal(g);
        }
        if (pick(8) != 0) punct(g, ',');
      }
    });
  }
};

}  // namespace tolvane::host::fuzz
