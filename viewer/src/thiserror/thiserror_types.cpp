// The walk over a file's modules: use lines, items, the macro calls whose
// items count; each thiserror type read attribute by attribute and field by
// field into its edits, or the first reason it stays.
#include "thiserror/thiserror_types.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "items/items.hpp"
#include "items/use_tree.hpp"
#include "thiserror/thiserror_message.hpp"

namespace tolvane::viewer {
namespace {

ByteRange bytes_of(const SourceFile& file, const TokenTree& tree) {
  return range_of(file, span_of(tree)).value_or(ByteRange{});
}

TokenStream slice(const TokenStream& s, std::size_t from, std::size_t to) {
  return {s.begin() + static_cast<std::ptrdiff_t>(from),
          s.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Whether the identifier `name` is among `tokens`, at any depth.
bool mentions(const TokenStream& tokens, std::string_view name) {
  bool found = false;
  each_stream(tokens, [&](const TokenStream& t) {
    for (std::size_t k = 0; k < t.size(); ++k) found = found || is_ident(t, k, name);
  });
  return found;
}

// Whether a use line of tokens [from, to) that is no use tree may bring a
// derive named `name`: one of another crate than std's that names it.
bool may_bring(const TokenStream& s, std::size_t from, std::size_t to, std::string_view name) {
  std::size_t i = from + (is_punct(s, from, ':') ? 2 : 0);
  const bool std_path = is_ident(s, i, "std") || is_ident(s, i, "core") || is_ident(s, i, "alloc");
  if (std_path) return false;
  return mentions(slice(s, from, to), name);
}

// Whether a use leaf may bring a derive named `name`: one of another crate
// than std's or thiserror's that names it (a glob of the root, `use *;`,
// names none).
bool may_bring(const UseLeaf& leaf, std::string_view name) {
  if (leaf.path.empty()) return false;
  const std::string_view crate = unraw(leaf.path.front());
  if (crate == "std" || crate == "core" || crate == "alloc" || crate == "thiserror") return false;
  return unraw(leaf.name) == name ||
         std::ranges::any_of(leaf.path, [&](const std::string& s) { return unraw(s) == name; });
}

// Whether `leaf`'s path is `thiserror` and more segments, `segments` in
// all, the last one `last` when given.
bool from_thiserror(const UseLeaf& leaf, std::size_t segments, std::string_view last = {}) {
  return leaf.path.size() == segments && unraw(leaf.path.front()) == "thiserror" &&
         (last.empty() || unraw(leaf.path.back()) == last);
}

// The name of the attribute whose bracket group is `g`: `error` for
// `#[error(...)]`.
std::string_view attribute_name(const Group& g) {
  const Ident* name = ident_at(g.stream, 0);
  return name ? std::string_view(name->text) : std::string_view();
}

// The attributes of tokens [from, after_attributes), as their `#` indices.
std::vector<std::size_t> attributes_at(const TokenStream& s, std::size_t from) {
  std::vector<std::size_t> found;
  for (std::size_t i = from; is_attribute(s, i, false); i += 2) found.push_back(i);
  return found;
}

// The pieces of a stream between top-level commas, as [from, to) indices;
// a trailing comma starts none.
std::vector<std::pair<std::size_t, std::size_t>> comma_separated(const TokenStream& s) {
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  for (const auto& part : comma_parts(s, 0, s.size(), Commas::OutsideAngles))
    if (part.second > part.first) parts.push_back(part);
  return parts;
}

// A type parameter of the item, and the bounds of its own (in the generics
// or a where clause): the identifiers in them, `Debug` for
// `T: core::fmt::Debug`. tolvane adds `Display` to a parameter with none.
struct TypeParameter {
  std::string name;
  bool bounded = false;
  std::vector<std::string> bounds;
};

// The identifiers of tokens [from, to) into `into`, at any depth.
void add_identifiers(const TokenStream& s, std::size_t from, std::size_t to,
                     std::vector<std::string>& into) {
  const TokenStream part = slice(s, from, to);
  each_stream(part, [&](const TokenStream& t) {
    for (std::size_t k = 0; k < t.size(); ++k)
      if (const Ident* id = ident_at(t, k)) into.push_back(id->text);
  });
}

// The bounds `NAME: BOUNDS` among the comma-separated parts of tokens
// [from, to) (generics, or a where clause's predicates).
void add_bounds(const TokenStream& s, std::size_t from, std::size_t to,
                std::vector<TypeParameter>& parameters) {
  const TokenStream part = slice(s, from, to);
  for (const auto& [b, e] : comma_separated(part)) {
    const Ident* name = ident_at(part, b);
    if (name == nullptr || !is_punct(part, b + 1, ':') || is_punct(part, b + 2, ':')) continue;
    for (TypeParameter& p : parameters) {
      if (p.name != name->text) continue;
      p.bounded = true;
      add_identifiers(part, b + 2, e, p.bounds);
    }
  }
}

// The type parameters of the generics `<...>` at s[i], with their bounds
// read up to s[end] (a where clause included).
std::vector<TypeParameter> type_parameters(const TokenStream& s, std::size_t i, std::size_t end) {
  std::vector<TypeParameter> found;
  if (!is_punct(s, i, '<')) return found;
  int angles = 0;
  bool starts = false;  // at a parameter's first token
  std::size_t k = i;
  for (; k < s.size(); ++k) {
    const int step = angle_step(s, k);
    angles += step;
    if (angles == 0) break;
    if (angles == 1 && step == 0 && starts && is_ident(s, k) && !is_ident(s, k, "const"))
      found.push_back({ident_at(s, k)->text, false, {}});
    starts = (angles == 1 && step > 0) || (angles == 1 && is_punct(s, k, ','));
  }
  add_bounds(s, i + 1, k, found);
  end = std::min(end, s.size());
  for (std::size_t w = k; w < end; ++w) {
    if (!is_ident(s, w, "where")) continue;
    std::size_t stop = w + 1;
    while (stop < end && group_at(s, stop) == nullptr && !is_punct(s, stop, ';')) ++stop;
    add_bounds(s, w + 1, stop, found);
  }
  return found;
}

// Reads one type into its edits, or the reason it stays.
class TypeReader {
 public:
  TypeReader(const SourceFile& file, ThiserrorType& type,
             std::vector<TypeParameter> parameters = {})
      : file_(file), type_(type), parameters_(std::move(parameters)) {}

  void keep(const TokenTree& at, std::string why) {
    if (type_.kept) return;
    type_.kept = std::move(why);
    type_.kept_at = bytes_of(file_, at).begin;
  }

  // The fields of a struct's or variant's body (a parenthesis or brace
  // group, or none), checked for what only thiserror does.
  std::vector<MessageField> fields_of(const Group* body) {
    std::vector<MessageField> fields;
    generic_fields_.clear();
    if (body == nullptr) return fields;
    const TokenStream& s = body->stream;
    std::size_t index = 0;
    for (const auto& [from, to] : comma_separated(s)) {
      for (const std::size_t a : attributes_at(s, from))
        if (attribute_name(*group_at(s, a + 1)) == "backtrace")
          keep(s[a], "#[backtrace], which tolvane does not provide");
      std::size_t i = after_attributes(s, from);
      MessageField field{std::to_string(index++)};
      if (body->delimiter == Delimiter::Brace && is_ident(s, i) && is_punct(s, i + 1, ':')) {
        field.name = ident_at(s, i)->text;
        i += 2;
      }
      const TokenStream type = slice(s, std::min(i, to), to);
      for (const TypeParameter& p : parameters_)
        if (mentions(type, p.name)) generic_fields_.emplace_back(field.name, &p);
      field.path = mentions(type, "Path") || mentions(type, "PathBuf");
      if (mentions(type, "Backtrace") && i < to)
        keep(s[i], "a Backtrace field, which thiserror fills and tolvane does not");
      fields.push_back(std::move(field));
    }
    return fields;
  }

  // The message attributes of one struct or variant, attributes at
  // s[from...], moved.
  void move_messages(const TokenStream& s, std::size_t from, const Group* body) {
    const std::vector<MessageField> fields = fields_of(body);
    const std::vector<std::size_t> attributes = attributes_at(s, from);
    const bool documented = std::ranges::any_of(attributes, [&](std::size_t a) {
      const Group& g = *group_at(s, a + 1);
      return attribute_name(g) == "doc" ||
             (attribute_name(g) == "cfg_attr" && mentions(g.stream, "doc"));
    });
    for (const std::size_t a : attributes) {
      const Group& g = *group_at(s, a + 1);
      const std::string_view name = attribute_name(g);
      if (name == "cfg_attr" && mentions(g.stream, "error"))
        keep(s[a], "an #[error] under cfg_attr, which holds in some builds only");
      if (name == "tolvane" || name == "ignore_extra_doc_attributes" ||
          name == "prefix_enum_doc_attributes")
        keep(s[a], "#[" + std::string(name) + "], which tolvane's derive would read");
      if (name != "error") continue;
      type_.display = true;
      const Group* arguments = group_at(g.stream, 1);
      if (arguments == nullptr || g.stream.size() != 2) {
        keep(s[a], "an #[error] that is no list: " + to_string(g.stream));
        continue;
      }
      const bool transparent =
          arguments->stream.size() == 1 && is_ident(arguments->stream, 0, "transparent");
      // Beside a Display of another derive (tolvane's, as the crate's own
      // advice once was), thiserror's transparent forwards source() only;
      // tolvane's Error derive would make that Display forward the
      // formatter too.
      if (type_.own_display)
        keep(s[a], transparent ? "#[error(transparent)] beside a Display derived apart, which "
                                 "tolvane's derives would make forward the formatter"
                               : "an #[error] message beside a Display derived apart");
      if (transparent) continue;
      Refusal refusal;
      const auto moved = move_message(arguments->stream, fields, refusal);
      if (!moved) {
        keep(s[a], refusal.why + quoted(arguments->stream, refusal.first, refusal.last));
        continue;
      }
      check_printed(s[a], moved->printed);
      const ByteRange range{bytes_of(file_, s[a]).begin, bytes_of(file_, s[a + 1]).end};
      const bool doc = !documented && doc_line_spells(moved->value) && alone_on_its_line(range);
      type_.edits.push_back({range.begin, range.end,
                             doc ? "/// " + moved->value : "#[tolvane(" + moved->literal + ")]"});
    }
  }

 private:
  // `: TEXT` for tokens [first, last) of `s` as written, blanks between
  // lines made one; nothing for no tokens.
  std::string quoted(const TokenStream& s, std::size_t first, std::size_t last) const {
    if (first >= last) return "";
    const std::size_t begin = bytes_of(file_, s[first]).begin;
    const std::string_view written =
        std::string_view(file_.text).substr(begin, bytes_of(file_, s[last - 1]).end - begin);
    std::string text = ": ";
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (written[i] != '\n') {
        text += written[i];
        continue;
      }
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
      text += ' ';
      while (i + 1 < written.size() && (written[i + 1] == ' ' || written[i + 1] == '\t')) ++i;
    }
    return text;
  }

  // thiserror bounds each type parameter by how the messages print it;
  // tolvane bounds one with no bounds of its own by Display, and adds none
  // to the others: a parameter printed must have the trait it is printed
  // with among those.
  void check_printed(const TokenTree& at, const std::vector<PlaceholderUse>& printed) {
    for (const PlaceholderUse& p : printed)
      for (const auto& [field, bound_parameter] : generic_fields_) {
        if (field != p.field) continue;
        const TypeParameter* parameter = bound_parameter;  // clang's lambdas take no binding
        const auto has = [&](std::string_view trait) {
          return std::ranges::find(parameter->bounds, trait) != parameter->bounds.end();
        };
        const bool covered = parameter->bounded
                                 ? has(p.trait) || (p.trait == "Display" && has("Error"))
                                 : p.trait == "Display";
        if (!covered)
          keep(at, "the type parameter " + parameter->name + " is printed with " +
                       std::string(p.trait) + ", a bound thiserror adds and tolvane does not");
      }
  }

  bool alone_on_its_line(ByteRange range) const {
    const std::string_view text = file_.text;
    const std::size_t line_start = text.rfind('\n', range.begin == 0 ? 0 : range.begin - 1);
    const std::size_t before = line_start == std::string_view::npos ? 0 : line_start + 1;
    std::size_t after = text.find('\n', range.end);
    if (after == std::string_view::npos) after = text.size();
    const auto blank = [](std::string_view t) {
      return t.find_first_not_of(" \t") == std::string_view::npos;
    };
    return blank(text.substr(before, range.begin - before)) &&
           blank(text.substr(range.end, after - range.end));
  }

  const SourceFile& file_;
  ThiserrorType& type_;
  std::vector<TypeParameter> parameters_;
  // Fields, by name, whose type names a type parameter; reset per variant.
  std::vector<std::pair<std::string, const TypeParameter*>> generic_fields_;
};

// `extern crate thiserror;` at s[start], its keyword at s[at]: nothing, or
// whether `#[macro_use]` is among its attributes.
std::optional<bool> extern_thiserror(const TokenStream& s, std::size_t start, std::size_t at) {
  if (!is_ident(s, at, "extern") || !is_ident(s, at + 1, "crate") ||
      !is_ident(s, at + 2, "thiserror") || !is_punct(s, at + 3, ';'))
    return std::nullopt;
  return std::ranges::any_of(attributes_at(s, start), [&](std::size_t a) {
    return attribute_name(*group_at(s, a + 1)) == "macro_use";
  });
}

// A macro call at s[i], `path ! (...)` or `path ! {...}`: the index of its
// group, and its name (the path's last segment); 0 when there is none.
std::size_t macro_call(const TokenStream& s, std::size_t i, std::string& name) {
  if (is_punct(s, i, ':')) i += 2;
  while (is_ident(s, i) && is_punct(s, i + 1, ':') && is_punct(s, i + 2, ':')) i += 3;
  if (!is_ident(s, i) || !is_punct(s, i + 1, '!') || group_at(s, i + 2) == nullptr) return 0;
  name = ident_at(s, i)->text;
  return i + 2;
}

class FileReader {
 public:
  // `macro_use`: the crate has `#[macro_use] extern crate thiserror;`, so
  // a derive `Error` is thiserror's wherever no use line brings another.
  FileReader(const SourceFile& file, bool macro_use) : file_(file), macro_use_(macro_use) {}

  void read_module(const TokenStream& s, const std::string& path,
                   std::vector<ThiserrorModule>& modules) {
    modules.emplace_back();
    read_items(s, path, modules, modules.size() - 1, "");
  }

  /// The `extern crate thiserror;` lines read, and the use lines that
  /// bind thiserror's crate.
  std::vector<ExternCrate> extern_crates;
  std::vector<CrateUse> crate_uses;

 private:
  // The use item whose attributes start at s[start], its tree s[from, end),
  // into `module`: the leaves that bind thiserror's Error, its crate or a
  // glob of it, and whether it may bring another crate's derive.
  void read_use(const TokenStream& s, std::size_t start, std::size_t from, std::size_t end,
                ThiserrorModule& module) {
    const auto leaves = use_leaves(s, from, end);
    if (!leaves) {
      module.display_taken = module.display_taken || may_bring(s, from, end, "Display");
      module.error_taken = module.error_taken || may_bring(s, from, end, "Error");
      return;
    }
    std::vector<const UseLeaf*> errors;
    for (const UseLeaf& leaf : *leaves) {
      if (from_thiserror(leaf, 2, "Error") && leaf.name != "*") {
        errors.push_back(&leaf);
      } else if (from_thiserror(leaf, 1) && leaf.name == "*") {
        module.glob = true;
      } else if (from_thiserror(leaf, 1)) {
        module.crate_names.push_back(leaf.name);
        crate_uses.push_back({bytes_of(file_, s[start]).begin, leaf.name});
      } else {
        module.display_taken = module.display_taken || may_bring(leaf, "Display");
        module.error_taken = module.error_taken || may_bring(leaf, "Error");
      }
    }
    const std::size_t tree_begin = bytes_of(file_, s[from]).begin;
    const std::size_t tree_end = bytes_of(file_, s[end - 1]).end;
    for (const UseLeaf* leaf : errors) {
      UseLine& line = module.uses.emplace_back();
      line.name = leaf->name;
      line.begin = tree_begin;
      line.end = tree_end;
      const TokenStream& level = *leaf->level;
      if (errors.size() > 1) {
        line.kept = "its use line binds thiserror's Error by two names, which the move does "
                    "not rewrite";
      } else if (errors.size() < leaves->size() && leaf->whole_path) {
        // `{thiserror::Error, std::fmt}`: the leaf alone becomes tolvane's.
        line.begin = bytes_of(file_, level[leaf->from]).begin;
        line.end = bytes_of(file_, level[leaf->to - 1]).end;
      } else if (errors.size() < leaves->size()) {
        // `thiserror::{self, Error}`: the leaf goes, with the comma after
        // it (or before it, when it is last), and tolvane's tree comes
        // beside the rest in a group, after the tree's `::` (a group's trees
        // have none).
        // The leaf is one of its group's parts, none of them empty.
        const auto parts = comma_parts(level, 0, level.size(), Commas::All);
        const auto me = std::ranges::find(parts, std::pair{leaf->from, leaf->to});
        line.grouped = true;
        line.begin = bytes_of(file_, level[leaf->from]).begin;
        line.end = bytes_of(file_, level[leaf->to - 1]).end;
        if (me + 1 < parts.end())
          line.end = bytes_of(file_, level[me[1].first]).begin;
        else if (me != parts.begin())
          line.begin = bytes_of(file_, level[me[-1].second - 1]).end;
        line.tree_begin = leaf->rooted ? bytes_of(file_, s[from + 2]).begin : tree_begin;
        line.tree_end = tree_end;
      }
    }
  }

  // The items of `s` into modules[me]; `macro` names the innermost macro
  // call they are in (none: empty). The items a `cfg_if!` holds in its
  // branches are its module's as written; another macro's may not be.
  void read_items(const TokenStream& s, const std::string& path,
                  std::vector<ThiserrorModule>& modules, std::size_t me, const std::string& macro) {
    for (std::size_t i = 0; i < s.size();) {
      const std::size_t start = i;
      const std::size_t at = after_attributes(s, i);
      std::string called;
      if (is_ident(s, at, "use")) {
        const std::size_t end = find_punct(s, at + 1, s.size(), ';');
        read_use(s, start, at + 1, end, modules[me]);
        i = end + 1;
      } else if (const auto macro_use = extern_thiserror(s, start, at)) {
        extern_crates.push_back({bytes_of(file_, s[start]).begin, *macro_use});
        i = at + 4;
      } else if (const Group* inner = module_body(s, at)) {
        read_module(inner->stream, path + ident_at(s, at + 1)->text + "::", modules);
        i = at + 3;
      } else if ((is_ident(s, at, "struct") || is_ident(s, at, "enum")) && is_ident(s, at + 1)) {
        i = read_type(s, start, at, path, modules[me], macro);
      } else if (const std::size_t body = macro_call(s, at, called); body != 0) {
        // macro_rules! bodies are patterns and templates, not items.
        if (called != "macro_rules")
          read_items(group_at(s, body)->stream, path, modules, me, called);
        i = body + 1;
      } else {
        // In a macro call, items may stand in any brace group (a cfg_if!
        // branch); each group is read once, an item's or a call's by them.
        const Group* g = group_at(s, i);
        if (!macro.empty() && g != nullptr && g->delimiter == Delimiter::Brace)
          read_items(g->stream, path, modules, me, macro);
        i = std::max(at, i + 1);
      }
    }
  }

  // The `Error` entries of thiserror in a derive list, given the names the
  // module's use lines bind: how many, the first kept in `type`.
  int find_derive(const TokenStream& list, const ThiserrorModule& module, ThiserrorType& type) {
    int found = 0;
    for (const auto& [from, to] : comma_separated(list)) {
      const TokenStream path = slice(list, from, to);
      const bool root = is_punct(path, 0, ':');
      const std::size_t k = root ? 2 : 0;
      const auto crate = [&](const std::string& name) { return is_ident(path, k, name); };
      const bool qualified =
          path.size() == k + 4 && is_punct(path, k + 1, ':') && is_ident(path, k + 3, "Error") &&
          (is_ident(path, k, "thiserror") ||
           (!root && std::ranges::any_of(module.crate_names, crate)));
      const Ident* bare = path.size() == 1 ? ident_at(path, 0) : nullptr;
      const auto use = bare == nullptr ? module.uses.end()
                                       : std::ranges::find(module.uses, bare->text, &UseLine::name);
      const bool used = use != module.uses.end();
      const bool unbound = bare != nullptr && !used && bare->text == "Error" && !module.error_taken;
      const bool from_glob = unbound && module.glob;
      if ((!qualified && !used && !(unbound && macro_use_) && !from_glob) || found++ > 0) continue;
      type.derive_begin = bytes_of(file_, list[from]).begin;
      type.derive_end = bytes_of(file_, list[to - 1]).end;
      type.derive_prefix = used ? "" : root ? "::tolvane::" : "tolvane::";
      type.derive_name = used ? bare->text : "Error";
      if (used && use->kept) TypeReader(file_, type).keep(list[from], *use->kept);
      if (from_glob)
        TypeReader(file_, type)
            .keep(list[from], "derives Error through `use thiserror::*;`, a glob the move does "
                              "not rewrite");
    }
    return found;
  }

  // Reads the struct or enum whose attributes start at s[start] and whose
  // keyword is s[at]; the index after it.
  std::size_t read_type(const TokenStream& s, std::size_t start, std::size_t at,
                        const std::string& path, ThiserrorModule& module,
                        const std::string& macro) {
    std::size_t end = at + 2;
    while (end < s.size() && !is_punct(s, end, ';') && !is_group(s, end, Delimiter::Brace) &&
           !(is_ident(s, at, "struct") && is_group(s, end, Delimiter::Parenthesis) &&
             !is_ident(s, end + 1, "where")))
      ++end;
    const Group* body = group_at(s, end);
    if (body != nullptr && body->delimiter == Delimiter::Parenthesis && is_punct(s, end + 1, ';'))
      ++end;
    const std::size_t after = std::min(end + 1, s.size());

    ThiserrorType type;
    type.path = path + ident_at(s, at + 1)->text;
    bool derived = false;
    for (const std::size_t a : attributes_at(s, start)) {
      const Group& g = *group_at(s, a + 1);
      if (attribute_name(g) != "derive" || !is_group(g.stream, 1, Delimiter::Parenthesis)) continue;
      const TokenStream& list = group_at(g.stream, 1)->stream;
      ThiserrorType other;  // a second derive list's entry is not the one edited
      const int found = find_derive(list, module, derived ? other : type);
      if (found > 1 || (found > 0 && derived))
        TypeReader(file_, type).keep(s[a], "derives thiserror's Error twice");
      derived = derived || found > 0;
      for (const auto& [from, to] : comma_separated(list))
        type.own_display = type.own_display || is_ident(list, to - 1, "Display");
    }
    if (!derived) {
      for (const std::size_t a : attributes_at(s, start)) {
        const Group& g = *group_at(s, a + 1);
        if (attribute_name(g) == "cfg_attr" && mentions(g.stream, "thiserror")) {
          TypeReader(file_, type)
              .keep(s[a],
                    "derives thiserror's Error under cfg_attr, in some "
                    "builds only");
          derived = true;
        }
      }
      if (!derived) return after;
    }
    TypeReader reader(file_, type, type_parameters(s, at + 2, after));
    if (!macro.empty() && macro != "cfg_if")
      reader.keep(s[at], "inside the macro call " + macro + "!, which may not take it as written");
    const Group* data = body != nullptr && body->delimiter != Delimiter::Bracket ? body : nullptr;
    if (is_ident(s, at, "struct")) {
      reader.move_messages(s, start, data);
    } else {
      for (const std::size_t a : attributes_at(s, start))
        if (attribute_name(*group_at(s, a + 1)) == "error")
          reader.keep(s[a], "a message on the enum, for the variants without their own");
      if (data != nullptr) {
        const TokenStream& variants = data->stream;
        for (const auto& [from, to] : comma_separated(variants)) {
          const std::size_t name = after_attributes(variants, from);
          const Group* fields = name + 1 < to ? group_at(variants, name + 1) : nullptr;
          reader.move_messages(variants, from, fields);
        }
      }
    }
    module.types.push_back(std::move(type));
    return after;
  }

  const SourceFile& file_;
  bool macro_use_;
};

}  // namespace

ThiserrorTypes read_thiserror_types(const SourceFile& file, const TokenStream& tokens,
                                    bool macro_use) {
  ThiserrorTypes found;
  FileReader reader(file, macro_use);
  reader.read_module(tokens, "", found.modules);
  found.extern_crates = std::move(reader.extern_crates);
  found.crate_uses = std::move(reader.crate_uses);
  return found;
}

bool declares_macro_use(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (extern_thiserror(tokens, i, after_attributes(tokens, i)).value_or(false)) return true;
  return false;
}

}  // namespace tolvane::viewer
