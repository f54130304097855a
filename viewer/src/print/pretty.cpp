// Token pretty-printer: one pass over each level of the stream, deciding the
// blank before every token from the one before it, and the line breaks of a
// block from statement ends (`;`, attributes, nested blocks, match arms).
// Lines are kept as pieces, each group's brackets matched on its line, for
// a layout that breaks them further (source mode's).
#include "print/pretty.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvane::viewer {
namespace {

enum class AtomKind : std::uint8_t { Word, Literal, Lifetime, Op, Group };

// One printed unit of a level: a word, a literal, a lifetime, an operator
// made of joint punctuation, or a delimited group.
struct Atom {
  AtomKind kind = AtomKind::Word;
  std::string text;
  const Group* group = nullptr;
};

// How one level is laid out: on the current line; a statement a line; or a
// statement a line that also breaks after each `,` (struct fields, variants).
enum class Layout : std::uint8_t { Inline, Block, List };

// What the previous unit was, as far as spacing cares.
enum class Role : std::uint8_t {
  None,  // start of a line
  Word, Keyword, Literal, Lifetime,
  Open,        // right after `(`, `[`, `<` or an inline `{`
  Close,       // after `)` or `]`
  CloseBrace,  // after `}`
  Path,        // `::`
  Sep,         // `,` `;`
  Colon, Dot, Question, AttrHash, MacroBang, Unary, Binary,
  AngleClose,       // `>` of generic arguments: `Vec<T>::new`
  ParamAngleClose,  // `>` of `impl<T>` or `for<'a>`: a blank follows
  ParamBarClose,    // `|` closing a closure's parameters: `|source| body`
};

constexpr std::array<std::string_view, 24> operators = {
    "<<=", ">>=", "...", "..=", "::", "->", "=>", "==", "!=", "<=", ">=", "&&",
    "||",  "+=",  "-=",  "*=",  "/=", "%=", "^=", "&=", "|=", "<<", ">>", "..",
};

// Words after which a blank stands before `(`, `[`, `<` or `::`.
bool is_keyword(std::string_view w) {
  static constexpr std::array<std::string_view, 31> words = {
      "as",   "async", "break", "const",  "continue", "dyn",    "else",  "enum",
      "extern", "for", "if",    "impl",   "in",       "let",    "loop",  "match",
      "mod",  "move",  "mut",   "ref",    "return",   "static", "struct", "trait",
      "type", "unsafe", "use",  "where",  "while",    "yield",  "union",
  };
  return std::find(words.begin(), words.end(), w) != words.end();
}

// Words whose next brace group is a block, not a struct pattern.
bool opens_block(std::string_view w) {
  static constexpr std::array<std::string_view, 16> words = {
      "impl", "fn",     "match", "if",   "else",  "while", "for",   "loop",
      "unsafe", "mod",  "trait", "extern", "struct", "enum", "async", "move",
  };
  return std::find(words.begin(), words.end(), w) != words.end();
}

void split_operators(std::string_view run, std::vector<Atom>& out) {
  while (!run.empty()) {
    std::size_t len = 1;
    for (std::string_view op : operators) {
      if (run.starts_with(op)) {
        len = op.size();
        break;
      }
    }
    out.push_back(Atom{AtomKind::Op, std::string(run.substr(0, len)), nullptr});
    run.remove_prefix(len);
  }
}

// One level of a stream as atoms; None-delimited groups are opened in place.
std::vector<Atom> atoms_of(const TokenStream& stream) {
  std::vector<Atom> atoms;
  std::string run;  // joint punctuation not yet split into operators
  bool quote = false;  // a joint `'` waiting for its lifetime name
  auto flush = [&] {
    if (quote) atoms.push_back(Atom{AtomKind::Op, "'", nullptr});
    quote = false;
    split_operators(run, atoms);
    run.clear();
  };
  struct Frame {
    const TokenStream* stream;
    std::size_t index;
  };
  std::vector<Frame> stack{{&stream, 0}};  // iterative: None groups may nest deeply
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.index == top.stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*top.stream)[top.index++];
    if (const auto* g = std::get_if<Group>(&tree)) {
      if (g->delimiter == Delimiter::None) {
        stack.push_back({&g->stream, 0});
      } else {
        flush();
        atoms.push_back(Atom{AtomKind::Group, {}, g});
      }
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      if (p->ch == '\'' && p->spacing == Spacing::Joint) {
        flush();
        quote = true;
      } else {
        if (quote) flush();
        run += p->ch;
        if (p->spacing == Spacing::Alone) flush();
      }
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      if (quote) {
        quote = false;
        flush();
        atoms.push_back(Atom{AtomKind::Lifetime, "'" + i->text, nullptr});
      } else {
        flush();
        atoms.push_back(Atom{AtomKind::Word, i->text, nullptr});
      }
    } else if (const auto* l = std::get_if<Literal>(&tree)) {
      flush();
      atoms.push_back(Atom{AtomKind::Literal, l->repr, nullptr});
    }
  }
  flush();
  return atoms;
}

bool is_group(const Atom* a, Delimiter d) {
  return a && a->kind == AtomKind::Group && a->group->delimiter == d;
}
bool is_op(const Atom* a, std::string_view text) {
  return a && a->kind == AtomKind::Op && a->text == text;
}

class Printer {
 public:
  // Room for a block the size the derive writes, grown past that.
  Printer() {
    printed_.text.reserve(2048);
    printed_.pieces.reserve(256);
    printed_.lines.reserve(32);
  }

  Printed finish() { return std::move(printed_); }

  // One level: `block` lays it out a statement a line.
  void sequence(const std::vector<Atom>& atoms, Layout layout, std::size_t depth) {
    const bool block = layout != Layout::Inline;
    std::vector<bool> angles;  // open `<`; true for `impl<` and `for<`
    std::vector<Position> angle_at;  // where each open `<` was printed
    bool block_next = false;   // a keyword has asked for a block
    bool list_next = false;    // ... and it holds a list
    bool attribute = false;    // the next bracket group closes an attribute
    bool closure = false;      // a closure's parameters are open
    // Match arms, like list items, end at their `,`.
    const bool has_arms = std::any_of(atoms.begin(), atoms.end(),
                                      [](const Atom& a) { return is_op(&a, "=>"); });
    const bool arms = layout == Layout::List || (block && has_arms);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const Atom& a = atoms[i];
      const Atom* next = i + 1 < atoms.size() ? &atoms[i + 1] : nullptr;
      Layout brace = Layout::Inline;
      switch (a.kind) {
        case AtomKind::Word: {
          const Role role = is_keyword(a.text) ? Role::Keyword : Role::Word;
          put(a.text, space_before(role));
          set_prev(role, a.text);
          if (opens_block(a.text)) {
            block_next = true;
            list_next = a.text == "struct" || a.text == "enum";
          }
          break;
        }
        case AtomKind::Literal:
          put(a.text, space_before(Role::Literal));
          set_prev(Role::Literal, a.text);
          break;
        case AtomKind::Lifetime:
          put(a.text, space_before(Role::Lifetime));
          set_prev(Role::Lifetime, a.text);
          break;
        case AtomKind::Op: {
          const Role role = op_role(a.text, next, angles, closure);
          if (role == Role::Open || role == Role::AngleClose || role == Role::ParamAngleClose) {
            // `<<` and `>>` of generics: a piece for each bracket.
            for (std::size_t k = 0; k < a.text.size(); ++k) {
              const Position at = put(a.text.substr(k, 1), k == 0 && space_before(role));
              if (role == Role::Open) {
                angle_at.push_back(at);
              } else {
                match(angle_at.back(), at);
                angle_at.pop_back();
              }
            }
          } else {
            put(a.text, space_before(role));
          }
          set_prev(role, a.text);
          if (role == Role::AttrHash) attribute = true;
          if (a.text == ";") block_next = list_next = false;
          break;
        }
        case AtomKind::Group:
          if (a.group->delimiter == Delimiter::Brace) {
            if (block_next || prev_ == Role::None ||
                (prev_ == Role::Binary && (prev_text_ == "=" || prev_text_ == "=>")))
              brace = list_next ? Layout::List : Layout::Block;
            block_next = list_next = false;
          }
          group(*a.group, brace, depth + 1);
          break;
      }
      if (!block) continue;
      bool line_break = is_op(&a, ";") || (arms && is_op(&a, ","));
      if (attribute && a.kind == AtomKind::Group) {
        line_break = a.group->delimiter == Delimiter::Bracket;
        attribute = false;
      }
      if (brace != Layout::Inline) {
        const bool glued = is_op(next, ";") || is_op(next, ",") || is_op(next, ".") ||
                           is_op(next, "?") || (next && next->kind == AtomKind::Word &&
                                                next->text == "else");
        line_break = !glued;
      }
      if (line_break) newline();
    }
  }

 private:
  // A printed piece: its line and its index in Printed::pieces.
  struct Position {
    std::size_t line = 0;
    std::size_t piece = 0;
  };

  Position put(std::string_view text, bool space) {
    space = (space || blank_next_) && !line_start_;
    blank_next_ = false;
    std::vector<PrintedLine>& lines = printed_.lines;
    std::vector<Piece>& pieces = printed_.pieces;
    if (line_start_) {
      lines.push_back(PrintedLine{indent_, pieces.size(), pieces.size()});
      line_start_ = false;
    }
    pieces.push_back(Piece{printed_.text.size(), text.size(), 0, space});
    printed_.text += text;
    lines.back().end = pieces.size();
    return {lines.size() - 1, pieces.size() - 1};
  }

  // An opening bracket learns where its group closes when that is on its line.
  void match(Position open, Position close) {
    if (open.line == close.line)
      printed_.pieces[open.piece].close = close.piece - printed_.lines[open.line].begin;
  }

  void newline() {
    if (line_start_)  // an empty line
      printed_.lines.push_back(PrintedLine{0, printed_.pieces.size(), printed_.pieces.size()});
    line_start_ = true;
    blank_next_ = false;
    set_prev(Role::None, {});
  }

  void set_prev(Role role, std::string_view text) {
    prev_ = role;
    prev_text_ = text;
  }

  // `closure`: a `|` has opened a closure's parameters at this level.
  Role op_role(std::string_view op, const Atom* next, std::vector<bool>& angles,
               bool& closure) const {
    const bool after_operand = prev_ == Role::Word || prev_ == Role::Literal ||
                               prev_ == Role::Lifetime || prev_ == Role::Close ||
                               prev_ == Role::CloseBrace || prev_ == Role::AngleClose ||
                               prev_ == Role::ParamAngleClose;
    if (op == "|" && (closure || !after_operand)) {
      closure = !closure;
      return closure ? Role::Unary : Role::ParamBarClose;
    }
    if (op == "::") return Role::Path;
    if (op == "," || op == ";") return Role::Sep;
    if (op == ":") return Role::Colon;
    if (op == "." || op == ".." || op == "..=" || op == "...") return Role::Dot;
    if (op == "?") return after_operand ? Role::Question : Role::Unary;
    if ((op == "#" || op == "#!") && is_group(next, Delimiter::Bracket)) return Role::AttrHash;
    if (op == "!" && prev_ == Role::Word && next &&
        (next->kind == AtomKind::Group || next->kind == AtomKind::Word))
      return Role::MacroBang;
    if (op == "<" || op == "<<") {
      if (prev_ == Role::Literal || prev_ == Role::Close || prev_ == Role::CloseBrace)
        return Role::Binary;
      const bool params = prev_ == Role::Keyword && (prev_text_ == "impl" || prev_text_ == "for");
      angles.insert(angles.end(), op.size(), params);
      return Role::Open;
    }
    if (op == ">" || op == ">>") {
      if (angles.size() < op.size()) return Role::Binary;
      const bool params = angles.back();
      angles.resize(angles.size() - op.size());
      return params ? Role::ParamAngleClose : Role::AngleClose;
    }
    if (op == "&" || op == "&&" || op == "*" || op == "-" || op == "!" || op == "$" ||
        op == "'")
      return after_operand ? Role::Binary : Role::Unary;
    return Role::Binary;
  }

  // Whether a blank goes between the previous unit and one of role `cur`.
  [[nodiscard]] bool space_before(Role cur) const {
    switch (prev_) {
      case Role::None: case Role::Open: case Role::Unary: case Role::Path: case Role::AttrHash:
      case Role::Dot:
        return false;
      case Role::MacroBang:
        return cur == Role::Word || cur == Role::Keyword;
      default:
        break;
    }
    switch (cur) {
      case Role::Dot:  // but the rest of a pattern: `{ 0: source, .. }`
        return prev_ == Role::Sep;
      case Role::Sep: case Role::Colon: case Role::Question:
      case Role::AngleClose: case Role::ParamAngleClose: case Role::ParamBarClose:
      case Role::MacroBang:
        return false;
      case Role::Path:
        return !(prev_ == Role::Word || prev_ == Role::AngleClose);
      case Role::Open:  // `<`
        return !(prev_ == Role::Word || (prev_ == Role::Keyword &&
                                         (prev_text_ == "impl" || prev_text_ == "for")));
      default:
        return true;
    }
  }

  [[nodiscard]] bool space_before_group(Delimiter d) const {
    switch (prev_) {
      case Role::None: case Role::Open: case Role::Unary: case Role::Path: case Role::Dot:
        return false;
      default:
        break;
    }
    if (d == Delimiter::Parenthesis)
      return !(prev_ == Role::Word || prev_ == Role::MacroBang || prev_ == Role::AngleClose ||
               prev_ == Role::Close);
    if (d == Delimiter::Bracket)
      return !(prev_ == Role::AttrHash || prev_ == Role::Word || prev_ == Role::Close);
    return prev_ != Role::AttrHash;
  }

  // `layout` is how a brace group's contents go; other groups stay inline.
  void group(const Group& g, Layout layout, std::size_t depth) {
    // Output deeper than any input the lexer accepts is printed flat rather
    // than recursed into.
    if (depth > max_nesting_depth + 16) {
      put(to_string(TokenStream{g}), space_before_group(g.delimiter));
      set_prev(Role::Close, {});
      return;
    }
    const std::vector<Atom> inner = atoms_of(g.stream);
    if (g.delimiter != Delimiter::Brace) {
      const bool paren = g.delimiter == Delimiter::Parenthesis;
      const Position open = put(paren ? "(" : "[", space_before_group(g.delimiter));
      set_prev(Role::Open, {});
      sequence(inner, Layout::Inline, depth);
      match(open, put(paren ? ")" : "]", false));
      set_prev(Role::Close, {});
      return;
    }
    const Position open = put("{", space_before_group(Delimiter::Brace));
    if (inner.empty()) {
      match(open, put("}", false));
    } else if (layout != Layout::Inline) {
      ++indent_;
      newline();
      sequence(inner, layout, depth);
      if (!line_start_) newline();
      --indent_;
      put("}", false);
    } else {
      set_prev(Role::Open, {});
      blank_next_ = true;
      sequence(inner, Layout::Inline, depth);
      match(open, put("}", true));
    }
    set_prev(Role::CloseBrace, {});
  }

  Printed printed_;
  std::size_t indent_ = 0;
  bool line_start_ = true;
  bool blank_next_ = false;  // inside an inline `{ ... }`
  Role prev_ = Role::None;
  std::string prev_text_;
};

}  // namespace

Printed pretty_lines(const TokenStream& tokens) {
  Printer printer;
  printer.sequence(atoms_of(tokens), Layout::Block, 0);
  return printer.finish();
}

void append_pieces(std::string_view text, const Piece* first, std::size_t count, std::string& out) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && first[i].blank) out += ' ';
    out += text.substr(first[i].at, first[i].size);
  }
}

std::string pretty_print(const TokenStream& tokens) {
  const Printed printed = pretty_lines(tokens);
  std::string text;
  text.reserve(printed.text.size() + printed.text.size() / 2);
  for (const PrintedLine& line : printed.lines) {
    if (line.end > line.begin) text.append(line.depth * 4, ' ');
    append_pieces(printed.text, printed.pieces.data() + line.begin, line.end - line.begin, text);
    text += '\n';
  }
  return text;
}

}  // namespace tolvane::viewer
