// Format strings read as the compiler's format_args! reads them, and the
// patterns whose bindings the write! calls after them may name.
#include "source/format_check.hpp"

#include <algorithm>
#include <map>
#include <string_view>

#include "items/items.hpp"
#include "words.hpp"

namespace tolvane::viewer {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Non-ASCII bytes count as identifier characters: the compiler takes
// Unicode identifiers, and what it refuses among them is not ours to judge
// (as is_valid_ident leaves them).
bool is_ident_char(char c) { return is_word_byte(c) || static_cast<unsigned char>(c) >= 0x80; }

// What a format string refers to, or why it cannot be read.
struct FormatUse {
  std::size_t positional = 0;  // one past the highest argument index used
  std::vector<std::string> names;
  std::string error;
};

class FormatReader {
 public:
  explicit FormatReader(std::string_view s) : s_(s) {}

  FormatUse read() {
    while (i_ < s_.size() && use_.error.empty()) {
      const char c = s_[i_++];
      if (c == '}' && !take('}')) use_.error = "invalid format string: unmatched `}` found";
      if (c == '{' && !take('{')) placeholder();
    }
    return std::move(use_);
  }

 private:
  bool take(char c) {
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  char peek(std::size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  std::string_view word() {
    const std::size_t start = i_;
    while (i_ < s_.size() && is_ident_char(s_[i_])) ++i_;
    return s_.substr(start, i_ - start);
  }
  std::size_t number() {
    std::size_t n = 0;
    while (is_digit(peek()))
      n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(s_[i_++] - '0'), 1'000'000);
    return n;
  }
  void use_index(std::size_t n) { use_.positional = std::max(use_.positional, n + 1); }

  // A width or precision: `N$`, `name$`, or a plain number; false when
  // what is there is none of these (a word that names the trait).
  bool count() {
    const std::size_t start = i_;
    if (is_digit(peek())) {
      const std::size_t n = number();
      if (take('$')) use_index(n);
      return true;
    }
    const std::string_view name = word();
    if (!name.empty() && take('$')) {
      use_.names.emplace_back(name);
      return true;
    }
    i_ = start;
    return false;
  }

  // After the `{`: the argument, the format spec, the `}`.
  void placeholder() {
    if (is_digit(peek())) {
      use_index(number());
    } else if (is_ident_char(peek())) {
      use_.names.emplace_back(word());
    } else {
      use_index(next_++);
    }
    while (peek() == ' ') ++i_;  // as the compiler passes over them
    if (take(':')) format_spec();
    if (!use_.error.empty() || take('}')) return;
    use_.error = i_ < s_.size() ? "invalid format string: expected `}`, found `" +
                                      std::string(1, s_[i_]) + "`"
                                : "invalid format string: expected `}` but string was terminated";
  }

  // [[fill]align][sign]['#']['0'][width]['.' precision][type]
  void format_spec() {
    const auto is_align = [](char c) { return c == '<' || c == '^' || c == '>'; };
    std::size_t fill = 1;  // the bytes of the character at i_
    while (i_ + fill < s_.size() && (static_cast<unsigned char>(s_[i_ + fill]) & 0xC0) == 0x80)
      ++fill;
    if (i_ + fill < s_.size() && is_align(s_[i_ + fill]))
      i_ += fill + 1;
    else if (is_align(peek()))
      ++i_;
    if (peek() == '+' || peek() == '-') ++i_;
    take('#');
    if (peek() == '0' && peek(1) != '$') ++i_;
    count();
    if (take('.')) {
      if (take('*'))
        use_index(next_++);  // `.*` takes one more argument, the precision
      else
        count();
    }
    if (take('?')) return;
    const std::string_view trait = word();
    if (trait.empty()) return;
    if ((trait == "x" || trait == "X") && take('?')) return;
    constexpr std::string_view known[] = {"e", "E", "o", "p", "b", "x", "X"};
    if (std::ranges::find(known, trait) == std::end(known))
      use_.error = "unknown format trait `" + std::string(trait) + "`";
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::size_t next_ = 0;  // the next implicit argument
  FormatUse use_;
};

std::string count_error(std::size_t used, std::size_t given) {
  std::string text = std::to_string(used) + (used == 1 ? " positional argument" : " positional arguments") +
                     " in format string, but ";
  if (given == 0) return text + "no arguments were given";
  if (given == 1) return text + "there is 1 argument";
  return text + "there are " + std::to_string(given) + " arguments";
}

// The names a pattern binds: its identifiers but the path segments, field
// names before `:`, `Self`, `ref`, `mut` and `_`.
void add_bindings(const TokenStream& pattern, std::vector<std::string>& bound) {
  each_stream(pattern, [&](const TokenStream& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Ident* id = ident_at(s, i);
      if (id == nullptr || id->text == "Self" || id->text == "ref" || id->text == "mut" ||
          id->text == "_")
        continue;
      const bool path = is_punct(s, i + 1, ':') && is_punct(s, i + 2, ':');
      const bool after_path = i >= 2 && is_punct(s, i - 1, ':') && is_punct(s, i - 2, ':');
      const bool field = is_punct(s, i + 1, ':') && !path;
      if (!path && !after_path && !field) bound.push_back(id->text);
    }
  });
}

class Checker {
 public:
  Checker(const OuterNames& outer, std::vector<Diagnostic>& errors)
      : outer_(outer), errors_(errors) {}

  // One stream, under the bindings of the patterns around it. The depth
  // is the output's, which the wire bounds.
  void stream(const TokenStream& s, std::vector<std::string> bound) {
    std::size_t arm = 0;  // where the current match arm's pattern starts
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (is_ident(s, i, "let")) {
        const std::size_t end = find_punct(s, i + 1, s.size(), '=');
        add_bindings(TokenStream(s.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 s.begin() + static_cast<std::ptrdiff_t>(end)),
                     bound);
      } else if (is_punct(s, i, '=') && is_punct(s, i + 1, '>') && group_at(s, i + 2)) {
        std::vector<std::string> in_arm = bound;
        add_bindings(TokenStream(s.begin() + static_cast<std::ptrdiff_t>(arm),
                                 s.begin() + static_cast<std::ptrdiff_t>(i)),
                     in_arm);
        stream(group_at(s, i + 2)->stream, std::move(in_arm));
        i += 2;
      } else if (is_punct(s, i, ',')) {
        arm = i + 1;
      } else if (is_ident(s, i, "write") && is_punct(s, i + 1, '!') &&
                 is_group(s, i + 2, Delimiter::Parenthesis)) {
        write_call(group_at(s, i + 2)->stream, bound);
        i += 2;
      } else if (const Group* g = group_at(s, i)) {
        stream(g->stream, bound);
      }
    }
  }

 private:
  // `formatter , "..." (, argument)*`
  void write_call(const TokenStream& s, const std::vector<std::string>& bound) {
    const auto* literal = s.size() > 2 ? std::get_if<Literal>(&s[2]) : nullptr;
    const auto text = literal != nullptr ? literal->string_value() : std::nullopt;
    if (!text) return;
    const auto fail = [&](const std::string& message) {
      errors_.push_back({message, literal->span, literal->span});
    };
    FormatUse use = FormatReader(*text).read();
    if (!use.error.empty()) return fail(use.error);
    std::size_t given = 0;
    for (std::size_t i = 3; i < s.size(); ++i) {
      if (!is_punct(s, i, ',')) continue;
      ++given;
      if (is_ident(s, i + 1) && (i + 2 == s.size() || is_punct(s, i + 2, ',')))
        use.names.push_back(ident_at(s, i + 1)->text);
    }
    if (use.positional > given) return fail(count_error(use.positional, given));
    for (const std::string& name : use.names) {
      const bool known = name == "self" || name == "formatter" || outer_.any ||
                         std::ranges::find(bound, name) != bound.end() ||
                         std::ranges::binary_search(outer_.names, name);
      if (!known) return fail("cannot find value `" + name + "` in this scope");
    }
  }

  const OuterNames& outer_;
  std::vector<Diagnostic>& errors_;
};

}  // namespace

namespace {

// The outer names of one module's stream into `modules[module]`, and of
// the modules inside it into theirs. A const in a function's body counts
// as the module's, as does a const generic parameter (which the item's
// impl has in scope): more names than are there, never fewer. The depth is
// the lexer's, which it bounds.
void collect_names(const TokenStream& s, const std::string& module,
                   std::map<std::string, OuterNames>& modules) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (const Group* inner = module_body(s, i)) {
      collect_names(inner->stream, module + ident_at(s, i + 1)->text + "::", modules);
      i += 2;
    } else if (is_ident(s, i, "const") || is_ident(s, i, "static")) {
      std::size_t name = i + 1;
      if (is_ident(s, name, "mut")) ++name;
      if (is_ident(s, name) && is_punct(s, name + 1, ':'))
        modules[module].names.push_back(ident_at(s, name)->text);
    } else if (is_ident(s, i, "use")) {
      // Every identifier of the use tree: more names than it brings in,
      // never fewer.
      const std::size_t end = find_punct(s, i + 1, s.size(), ';');
      const TokenStream tree_of_use(s.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                    s.begin() + static_cast<std::ptrdiff_t>(end));
      OuterNames& names = modules[module];
      each_stream(tree_of_use, [&](const TokenStream& tree) {
        for (std::size_t k = 0; k < tree.size(); ++k) {
          if (is_punct(tree, k, '*')) names.any = true;
          if (const Ident* id = ident_at(tree, k)) names.names.push_back(id->text);
        }
      });
      i = end;
    } else if (const Group* g = group_at(s, i)) {
      collect_names(g->stream, module, modules);
    }
  }
}

}  // namespace

std::map<std::string, OuterNames> outer_names(const TokenStream& file) {
  std::map<std::string, OuterNames> modules;
  collect_names(file, "", modules);
  for (auto& [module, names] : modules) std::ranges::sort(names.names);
  return modules;
}

std::vector<Diagnostic> check_formats(const TokenStream& output, const OuterNames& outer) {
  std::vector<Diagnostic> errors;
  Checker(outer, errors).stream(output, {});
  return errors;
}

}  // namespace tolvane::viewer
