// Predicates are judged as they are parsed, one pass over the tokens; an
// attribute list is expanded with a work list, so a cfg_attr's attributes
// are configured in the place of the cfg_attr they came from.
#include "items/attribute_cfg.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "words.hpp"

namespace tolvane::viewer {

CfgSet host_cfg() {
  CfgSet cfg;
  auto pair = [&cfg](std::string key, std::string value) {
    cfg.pairs.emplace(std::move(key), std::move(value));
  };
#if defined(_WIN32)
  cfg.names.insert("windows");
  pair("target_family", "windows");
  pair("target_os", "windows");
  pair("target_vendor", "pc");
#else
  cfg.names.insert("unix");
  pair("target_family", "unix");
#if defined(__APPLE__)
  pair("target_os", "macos");
  pair("target_vendor", "apple");
#else
  pair("target_vendor", "unknown");
#endif
#if defined(__linux__)
  pair("target_os", "linux");
#elif defined(__FreeBSD__)
  pair("target_os", "freebsd");
#elif defined(__NetBSD__)
  pair("target_os", "netbsd");
#elif defined(__OpenBSD__)
  pair("target_os", "openbsd");
#endif
#endif
#if defined(_MSC_VER)
  pair("target_env", "msvc");
#elif defined(__GLIBC__) || defined(__MINGW32__)
  pair("target_env", "gnu");
#elif defined(__linux__)
  pair("target_env", "musl");  // the other C library Rust targets on Linux
#else
  pair("target_env", "");
#endif
#if defined(__x86_64__) || defined(_M_X64)
  pair("target_arch", "x86_64");
#elif defined(__i386__) || defined(_M_IX86)
  pair("target_arch", "x86");
#elif defined(__aarch64__) || defined(_M_ARM64)
  pair("target_arch", "aarch64");
#elif defined(__arm__) || defined(_M_ARM)
  pair("target_arch", "arm");
#elif defined(__riscv) && __riscv_xlen == 64
  pair("target_arch", "riscv64");
#elif defined(__powerpc64__)
  pair("target_arch", "powerpc64");
#elif defined(__s390x__)
  pair("target_arch", "s390x");
#endif
  pair("target_pointer_width", std::to_string(sizeof(void*) * 8));
  pair("target_endian", std::endian::native == std::endian::little ? "little" : "big");
  pair("panic", "unwind");
  cfg.names.insert("debug_assertions");
  return cfg;
}

namespace {

bool is_name(std::string_view text) { return is_word(text) && text != "_"; }

}  // namespace

bool add_cfg(CfgSet& cfg, std::string_view option) {
  const std::size_t eq = option.find('=');
  const std::string_view name = option.substr(0, eq);
  if (!is_name(name)) return false;
  if (eq == std::string_view::npos) {
    cfg.names.emplace(name);
    return true;
  }
  const std::string_view quoted = option.substr(eq + 1);
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  const std::string_view value = quoted.substr(1, quoted.size() - 2);
  // The value as it is written: escapes are not read.
  if (value.find_first_of("\"\\") != std::string_view::npos) return false;
  cfg.pairs.emplace(name, value);
  return true;
}

Diagnostic cfg_error(std::string message, Span span) {
  return Diagnostic{std::move(message), span, span};
}

void add_features(CfgSet& cfg, std::string_view list) {
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t end = std::min(list.find_first_of(", ", i), list.size());
    if (end > i) cfg.pairs.emplace("feature", list.substr(i, end - i));
    i = end + 1;
  }
}

namespace {

// What a predicate parse returns: its truth and where the rest starts, or
// the error.
struct Judged {
  bool holds = false;
  std::size_t next = 0;
  std::optional<Diagnostic> error;
};

Judged fail(std::string message, Span span) {
  return Judged{false, 0, cfg_error("malformed cfg predicate: " + std::move(message), span)};
}

Judged judge(const TokenStream& ts, std::size_t i, const CfgSet& cfg, Span around);

// The list in `group`, judged with `any` (or `all`): every predicate is
// parsed, so a malformed one is found after a deciding one too.
// list: (predicate (',' predicate)* ','?)?
Judged judge_list(const Group& group, bool any, const CfgSet& cfg) {
  bool holds = !any;
  std::size_t i = 0;
  const TokenStream& ts = group.stream;
  while (i < ts.size()) {
    const Judged one = judge(ts, i, cfg, group.span);
    if (one.error) return one;
    holds = any ? holds || one.holds : holds && one.holds;
    i = one.next;
    if (i < ts.size()) {
      if (!is_punct(ts, i, ',')) return fail("expected `,`", span_of(ts[i]));
      ++i;
    }
  }
  return Judged{holds, 0, std::nullopt};
}

// One predicate at ts[i]; `around` is the group holding it, where an
// error at its end is placed.
// predicate: 'true' | 'false' | NAME ('=' STRING)? | ('all' | 'any') '(' list ')'
//          | 'not' '(' predicate ','? ')'
Judged judge(const TokenStream& ts, std::size_t i, const CfgSet& cfg, Span around) {
  const Ident* name = ident_at(ts, i);
  if (name == nullptr)
    return fail("expected a predicate", i < ts.size() ? span_of(ts[i]) : around);
  if (const Group* group = group_at(ts, i + 1); group && group->delimiter == Delimiter::Parenthesis) {
    Judged judged;
    if (name->text == "all" || name->text == "any") {
      judged = judge_list(*group, name->text == "any", cfg);
    } else if (name->text == "not") {
      judged = judge(group->stream, 0, cfg, group->span);
      if (judged.error) return judged;
      if (is_punct(group->stream, judged.next, ',')) ++judged.next;  // `not(a,)`
      if (judged.next != group->stream.size())
        return fail("`not` takes exactly one predicate", name->span);
      judged.holds = !judged.holds;
    } else {
      return fail("unknown predicate `" + name->text + "`", name->span);
    }
    judged.next = i + 2;
    return judged;
  }
  if (!is_punct(ts, i + 1, '=')) {
    if (name->text == "true" || name->text == "false")
      return Judged{name->text == "true", i + 1, std::nullopt};
    return Judged{cfg.names.count(name->text) > 0, i + 1, std::nullopt};
  }
  if (name->text == "true" || name->text == "false")
    return fail("`" + name->text + "` takes no value", name->span);
  const auto* literal = i + 2 < ts.size() ? std::get_if<Literal>(&ts[i + 2]) : nullptr;
  // A suffix (`"x"u8`) would end the literal in something else.
  const auto value = literal != nullptr && (literal->repr.back() == '"' || literal->repr.back() == '#')
                         ? literal->string_value()
                         : std::nullopt;
  if (!value)
    return fail("the value of `" + name->text + "` must be a string literal",
                i + 2 < ts.size() ? span_of(ts[i + 2]) : span_of(ts[i + 1]));
  return Judged{cfg.pairs.count({name->text, *value}) > 0, i + 3, std::nullopt};
}

// The predicate that is all of `group`'s stream (a cfg's or a cfg_attr's
// parentheses, up to `end`), a trailing `,` allowed.
Judged judge_whole(const Group& group, std::size_t end, const CfgSet& cfg) {
  const TokenStream& ts = group.stream;
  if (end == 0) return fail("expected a predicate", group.span);
  Judged judged = judge(ts, 0, cfg, group.span);
  if (judged.error) return judged;
  if (judged.next < end && is_punct(ts, judged.next, ',')) ++judged.next;
  if (judged.next < end) return fail("expected one predicate", span_of(ts[judged.next]));
  return judged;
}

// `NAME ( ... )` as an attribute's whole content: the parentheses.
const Group* call_of(const Group& brackets, std::string_view name) {
  const TokenStream& s = brackets.stream;
  if (!is_ident(s, 0, name)) return nullptr;
  return s.size() == 2 && is_group(s, 1, Delimiter::Parenthesis) ? group_at(s, 1) : nullptr;
}

// One `#[...]` or `#![...]` of the attribute list being configured.
struct Attribute {
  const TokenTree* hash;
  const TokenTree* bang;  // the `!` of an inner attribute; null for an outer one
  Group brackets;
};

// The attribute at ts[i], outer or inner.
Attribute attribute_at(const TokenStream& ts, std::size_t i) {
  if (is_attribute(ts, i, true)) return Attribute{&ts[i], &ts[i + 1], *group_at(ts, i + 2)};
  return Attribute{&ts[i], nullptr, *group_at(ts, i + 1)};
}

void append(const Attribute& attribute, TokenStream& out) {
  out.push_back(*attribute.hash);
  if (attribute.bang != nullptr) out.push_back(*attribute.bang);
  out.push_back(attribute.brackets);
}

// The attributes of a true cfg_attr, `attr (',' attr)* ','?` after its
// predicate, as `#[attr]` (`#![attr]` from an inner cfg_attr) with the
// cfg_attr's own `#`, `!` and bracket spans.
std::optional<Diagnostic> expand_cfg_attr(const Attribute& cfg_attr, const Group& call,
                                        std::size_t comma, std::vector<Attribute>& out) {
  const TokenStream& ts = call.stream;
  for (const auto& [begin, end] : comma_parts(ts, comma + 1, ts.size(), Commas::All)) {
    Attribute attribute{cfg_attr.hash, cfg_attr.bang,
                        Group{Delimiter::Bracket, {}, cfg_attr.brackets.span}};
    for (std::size_t i = begin; i < end; ++i) attribute.brackets.stream.push_back(ts[i]);
    if (!is_ident(attribute.brackets.stream, 0))
      return cfg_error("malformed cfg_attr: expected an attribute",
                       end < ts.size() ? span_of(ts[end]) : call.span);
    out.push_back(std::move(attribute));
  }
  return std::nullopt;
}

// The index of the `,` that ends a cfg_attr's predicate, or the end.
std::size_t predicate_end(const TokenStream& ts) { return find_punct(ts, 0, ts.size(), ','); }

}  // namespace

Configured configure_attributes(const TokenStream& ts, std::size_t begin, std::size_t end,
                                const CfgSet& cfg, TrueCfg true_cfg) {
  Configured configured;
  // The attributes still to configure, the next one last.
  std::vector<Attribute> todo;
  for (std::size_t k = begin; k < end; k += is_attribute(ts, k, true) ? 3 : 2)
    todo.push_back(attribute_at(ts, k));
  std::reverse(todo.begin(), todo.end());
  while (!todo.empty()) {
    const Attribute attribute = std::move(todo.back());
    todo.pop_back();
    const Group& brackets = attribute.brackets;
    const bool is_cfg = is_ident(brackets.stream, 0, "cfg");
    const bool is_cfg_attr = is_ident(brackets.stream, 0, "cfg_attr");
    if (!is_cfg && !is_cfg_attr) {
      append(attribute, configured.attributes);
      continue;
    }
    const Group* call = call_of(brackets, is_cfg ? "cfg" : "cfg_attr");
    if (call == nullptr) {
      configured.error = cfg_error(is_cfg ? "malformed cfg: expected `cfg(predicate)`"
                                          : "malformed cfg_attr: expected `cfg_attr(predicate, attr, ...)`",
                                   span_of(brackets.stream[0]));
      return configured;
    }
    if (is_cfg) {
      const Judged judged = judge_whole(*call, call->stream.size(), cfg);
      if (judged.error) {
        configured.error = judged.error;
        return configured;
      }
      if (!judged.holds) configured.included = false;
      if (true_cfg == TrueCfg::Keep) append(attribute, configured.attributes);
      continue;
    }
    const std::size_t comma = predicate_end(call->stream);
    if (comma == call->stream.size()) {
      configured.error = cfg_error("malformed cfg_attr: expected `cfg_attr(predicate, attr, ...)`",
                                   span_of(brackets.stream[0]));
      return configured;
    }
    const Judged judged = judge_whole(*call, comma, cfg);
    if (judged.error) {
      configured.error = judged.error;
      return configured;
    }
    if (!judged.holds) continue;
    std::vector<Attribute> expanded;
    if (auto error = expand_cfg_attr(attribute, *call, comma, expanded)) {
      configured.error = std::move(error);
      return configured;
    }
    for (std::size_t k = expanded.size(); k > 0; --k) todo.push_back(std::move(expanded[k - 1]));
  }
  return configured;
}

}  // namespace tolvane::viewer
