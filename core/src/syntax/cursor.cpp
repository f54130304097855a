// The flat token index, the cursor over it, and the navigation functions:
// the only code of the parser that looks at tokens directly.
#include "cursor.hpp"

#include <array>
#include <string>

#include "messages.hpp"

namespace tolvane::syntax {
namespace {

// Flattens a token stream into an array and walks it by position. index_tokens gives each group an
// entry, then its contents, then an end entry whose position the group records, which lets next()
// jump over a group at once. Every position a Cursor constructs goes through settle(), so it does
// not rest on an empty None group or on the end of one it looked into. The peek functions test the
// token at a cursor, and the take functions build on the same look-through to pair what they find
// with the cursor after it. Cursors hold pointers into the index, and the index into the stream,
// so both must outlive them.
const Group* as_group(const TokenTree* tree) { return tree ? std::get_if<Group>(tree) : nullptr; }

// False for the null tree at the end of a scope, which is what stops the loop in look_through().
bool is_none_group(const TokenTree* tree) {
  const Group* g = as_group(tree);
  return g && g->delimiter == Delimiter::None;
}

// Keywords of every edition, strict and reserved, and `_`: none of them names
// an item, a field, a variant or a parameter. Those that only later editions
// reserve (`async`, `await`, `dyn`, `try`) are left out: a derive can only
// receive them unraw from a 2015 crate, where they are ordinary names.
constexpr std::array<std::string_view, 48> keywords = {
    "_",       "abstract", "as",       "become", "box",    "break",  "const",  "continue",
    "crate",   "do",       "else",     "enum",   "extern", "false",  "final",  "fn",
    "for",     "if",       "impl",     "in",     "let",    "loop",   "macro",  "match",
    "mod",     "move",     "mut",      "override", "priv", "pub",    "ref",    "return",
    "self",    "Self",     "static",   "struct", "super",  "trait",  "true",   "type",
    "typeof",  "unsafe",   "unsized",  "use",    "virtual", "where", "while",  "yield"};

bool is_keyword(std::string_view text) {
  for (std::string_view k : keywords)
    if (k == text) return true;
  return false;
}

}  // namespace

// For `a (b)` the entries are 0 `a`, 1 the group, 2 `b`, 3 the group's end and 4 the end of the
// stream, with end = 3 stored in entry 1. The last entry is added even for an empty stream.
Result<TokenIndex> index_tokens(const TokenStream& stream) {
  // Iterative: the input may nest arbitrarily deep before it is refused.
  struct Frame {
    const TokenStream* stream;
    std::size_t next;
    std::size_t group;  // the group's entry; unused for the outermost stream
  };
  TokenIndex index;
  std::vector<Frame> open{{&stream, 0, 0}};
  while (!open.empty()) {
    Frame& top = open.back();
    if (top.next == top.stream->size()) {
      // A group's end is known only now, when its contents are done; until then its entry holds 0.
      // The outermost stream has no entry to fill in.
      if (open.size() > 1) index[top.group].end = index.size();
      index.push_back(Entry{});
      open.pop_back();
      continue;
    }
    // The position is advanced before a frame is pushed below, because that push may reallocate
    // `open` and leave `top` dangling.
    const TokenTree& tree = (*top.stream)[top.next++];
    index.push_back(Entry{&tree, 0});
    if (const auto* g = std::get_if<Group>(&tree)) {
      // open.size() is the depth this group would have.
      if (open.size() > max_nesting_depth)
        return Error{std::string(messages::too_deep), g->span, g->span};
      open.push_back(Frame{&g->stream, 0, index.size() - 1});
    }
  }
  return index;
}

// The outermost scope ends at the last entry. An index from index_tokens has at least that one, so
// the subtraction does not wrap.
Cursor::Cursor(const TokenIndex& index, Span end_span)
    : Cursor(index.data(), 0, index.size() - 1, end_span) {}

Cursor::Cursor(const Entry* entries, std::size_t pos, std::size_t scope, Span end_span)
    : entries_(entries), pos_(pos), scope_(scope), end_span_(end_span) {
  settle();
}

void Cursor::settle() {
  // Inside the scope, the only end entries a cursor meets are those of None
  // groups it looked through; leaving them is stepping over their end.
  while (pos_ != scope_) {
    const Entry& here = entries_[pos_];
    if (here.tree == nullptr) {
      ++pos_;
    } else if (is_none_group(here.tree) && here.end == pos_ + 1) {
      pos_ = here.end + 1;
    } else {
      break;
    }
  }
}

// Looking through matters for a None group that holds only empty None groups: settle() leaves it
// standing, as its end is not the very next entry, so tree() is not null although no token is
// left.
bool Cursor::eof() const { return look_through().pos_ == scope_; }

const TokenTree* Cursor::tree() const { return pos_ == scope_ ? nullptr : entries_[pos_].tree; }

// Calling this at the end would step past scope_, and settle() stops there only on exact equality,
// so callers must have seen a tree first.
Cursor Cursor::next() const {
  const std::size_t after = as_group(tree()) ? entries_[pos_].end + 1 : pos_ + 1;
  return Cursor(entries_, after, scope_, end_span_);
}

// Nested None groups are entered one per turn. Their end entries need no bookkeeping, since
// settle() steps over them once the contents are used up.
Cursor Cursor::look_through() const {
  Cursor c = *this;
  while (is_none_group(c.tree())) c = Cursor(entries_, c.pos_ + 1, scope_, end_span_);
  return c;
}

// The group's own end entry becomes the scope, so running out of tokens inside is reported at the
// group's span. Other trees have no end position, hence the need for a group here.
Cursor Cursor::enter() const {
  const Group* g = as_group(tree());
  return Cursor(entries_, pos_ + 1, entries_[pos_].end, g ? g->span : end_span_);
}

Span Cursor::span() const {
  const TokenTree* t = look_through().tree();
  return t ? span_of(*t) : end_span_;
}

const Punct* peek_punct(const Cursor& c, char ch) {
  const TokenTree* t = c.look_through().tree();
  const Punct* p = t ? std::get_if<Punct>(t) : nullptr;
  return p && p->ch == ch ? p : nullptr;
}

const Ident* peek_ident(const Cursor& c) {
  const TokenTree* t = c.look_through().tree();
  return t ? std::get_if<Ident>(t) : nullptr;
}

bool peek_keyword(const Cursor& c, std::string_view word) {
  const Ident* i = peek_ident(c);
  return i && i->text == word;
}

bool peek_group(const Cursor& c, Delimiter delimiter) {
  const Group* g = as_group(c.look_through().tree());
  return g && g->delimiter == delimiter;
}

bool peek_lifetime(const Cursor& c) {
  const Cursor here = c.look_through();
  return peek_punct(here, '\'') && peek_ident(here.next());
}

// Only the first token's spacing counts: `: :` written apart is not joint and so is no path
// separator, while whatever follows the second `:` does not matter.
bool peek_joint(const Cursor& c, char first, char second) {
  const Cursor here = c.look_through();
  const Punct* p = peek_punct(here, first);
  return p && p->spacing == Spacing::Joint && peek_punct(here.next(), second);
}

bool peek_path_sep(const Cursor& c) { return peek_joint(c, ':', ':'); }

std::optional<Step<Punct>> take_punct(const Cursor& c, char ch) {
  // next() has to start from the looked-through cursor: from `c` itself it would step over a whole
  // None group and lose the tokens behind the first one in it.
  const Cursor here = c.look_through();
  const Punct* p = peek_punct(here, ch);
  if (!p) return std::nullopt;
  return Step<Punct>{*p, here.next()};
}

std::optional<Step<Ident>> take_any_ident(const Cursor& c) {
  const Cursor here = c.look_through();
  const Ident* i = peek_ident(here);
  if (!i) return std::nullopt;
  return Step<Ident>{*i, here.next()};
}

std::optional<Step<Ident>> take_keyword(const Cursor& c, std::string_view word) {
  if (!peek_keyword(c, word)) return std::nullopt;
  return take_any_ident(c);
}

std::optional<Step<Literal>> take_literal(const Cursor& c) {
  const Cursor here = c.look_through();
  const TokenTree* t = here.tree();
  const Literal* l = t ? std::get_if<Literal>(t) : nullptr;
  if (!l) return std::nullopt;
  return Step<Literal>{*l, here.next()};
}

std::optional<Step<TokenStream>> take_lifetime(const Cursor& c) {
  if (!peek_lifetime(c)) return std::nullopt;
  const Cursor quote = c.look_through();
  // The name is looked through separately, as the quote and the identifier may stand in different
  // None groups. The peek above guarantees that both trees exist.
  const Cursor name = quote.next().look_through();
  return Step<TokenStream>{TokenStream{*quote.tree(), *name.tree()}, name.next()};
}

std::optional<Step<TokenStream>> take_path_sep(const Cursor& c) {
  if (!peek_path_sep(c)) return std::nullopt;
  const Cursor first = c.look_through();
  const Cursor second = first.next().look_through();
  return Step<TokenStream>{TokenStream{*first.tree(), *second.tree()}, second.next()};
}

std::optional<GroupStep> take_group(const Cursor& c, Delimiter delimiter) {
  // None is refused outright, because looking through never stops at a None group.
  if (delimiter == Delimiter::None || !peek_group(c, delimiter)) return std::nullopt;
  const Cursor here = c.look_through();
  return GroupStep{as_group(here.tree()), here.enter(), here.next()};
}

std::optional<GroupStep> take_delimited(const Cursor& c) {
  for (Delimiter d : {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace})
    if (auto g = take_group(c, d)) return g;
  return std::nullopt;
}

// Trees are taken without looking through, so a None group ahead is copied whole. If the cursor
// already stands inside one, the rest of that group comes out as loose trees.
TokenStream take_rest(Cursor c) {
  TokenStream out;
  for (; !c.eof(); c = c.next()) out.push_back(*c.tree());
  return out;
}

Result<Step<Ident>> parse_ident(const Cursor& c) {
  auto ident = take_any_ident(c);
  if (!ident) return expected(c, "identifier");
  // A keyword gets its own message naming the word, at its own span, whereas a token that is no
  // identifier gets the plain "expected" one.
  if (is_keyword(ident->value.text)) {
    const Span s = ident->value.span;
    return Error{std::string(messages::found_keyword) + "`" + ident->value.text + "`", s, s};
  }
  return std::move(*ident);
}

Error expected(const Cursor& c, std::string_view what) {
  // eof() and span() both look through None groups, so wording and place agree: at the end of a
  // scope the span is that of the enclosing group or stream.
  const bool at_end = c.eof();
  std::string message(at_end ? messages::end_of_input : messages::expected);
  message += what;
  const Span s = c.span();
  return Error{std::move(message), s, s};
}

Error unexpected_token(const Cursor& c) {
  const Span s = c.span();
  return Error{std::string(messages::unexpected_token), s, s};
}

}  // namespace tolvane::syntax
