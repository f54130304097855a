// Test helpers: the derive through the C ABI (host run_derive), and the
// parts of its output that tests compare: the impl header, the field
// bindings, the write calls, a compile error with its spans.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_tokens.hpp"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/token.hpp"

namespace tolvane::host::test {

/// The derive's output tokens; a failure is a test failure.
inline TokenStream derived(const TokenStream& input, Derive derive = Derive::Display) {
  Outcome outcome = run_derive(input, derive);
  EXPECT_FALSE(outcome.failure) << to_string(input) << "\nfailed: " << outcome.failure.value_or("");
  return std::move(outcome.tokens);
}

/// The derive's output in token notation; a failure is a test failure.
inline std::string expand(const TokenStream& input, Derive derive = Derive::Display) {
  return to_string(derived(input, derive));
}
inline std::string expand(std::string_view notation, Derive derive = Derive::Display) {
  return expand(tokens(notation), derive);
}

/// The derive's failure message, or `<no failure>`.
inline std::string failure_of(const TokenStream& input, Derive derive = Derive::Display) {
  const Outcome outcome = run_derive(input, derive);
  EXPECT_TRUE(outcome.tokens.empty()) << to_string(input);
  return outcome.failure.value_or("<no failure>");
}
inline std::string failure_of(std::string_view notation, Derive derive = Derive::Display) {
  return failure_of(tokens(notation), derive);
}

/// `# [ doc = " x" ]` and then the tokens of `notation`, numbered as tokens()
/// numbers them: the attribute's own ids come after the item's, so that
/// nth_span counts the tokens of `notation` alone.
inline TokenStream documented(std::string_view notation, std::vector<TokenTree> args = {}) {
  TokenStream item = tokens(notation, std::move(args));
  TokenStream out = quoted(R"(# [ doc = " x" ])");
  auto next = static_cast<std::uint32_t>(span_count_of(item));
  number_spans(out, next);
  out.insert(out.end(), item.begin(), item.end());
  return out;
}

/// `item` (an enum) with `# [ doc = " v" ]` before each tree of its body
/// that carries one of `starts` (the variants' first tokens, as nth_span
/// numbers them), the attributes' ids after all others (as documented()
/// gives them), so that nth_span still counts the item's own tokens.
inline TokenStream with_docs_before(TokenStream item, const std::vector<std::uint32_t>& starts) {
  auto* body = item.empty() ? nullptr : std::get_if<Group>(&item.back());
  if (body == nullptr) {
    ADD_FAILURE() << "no body in " << to_string(item);
    return item;
  }
  auto next = static_cast<std::uint32_t>(span_count_of(item));
  TokenStream& s = body->stream;
  for (std::uint32_t start : starts) {
    const auto at = std::find_if(s.begin(), s.end(),
                                 [&](const TokenTree& t) { return span_of(t) == nth_span(start); });
    if (at == s.end()) {
      ADD_FAILURE() << "no tree " << start << " in the body of " << to_string(item);
      continue;
    }
    TokenStream doc = quoted(R"(# [ doc = " v" ])");
    number_spans(doc, next);
    s.insert(at, doc.begin(), doc.end());
  }
  return item;
}

/// The compile error that the derive's whole output must be: the message,
/// and the spans of the seven tokens before the brace (the start) and of the
/// brace group and its literal (the end).
inline void check_error(const TokenStream& input, std::string_view message, Span start, Span end,
                        Derive derive = Derive::Display) {
  const Outcome outcome = run_derive(input, derive);
  ASSERT_FALSE(outcome.failure) << to_string(input) << "\nfailed: " << *outcome.failure;
  const TokenStream& out = outcome.tokens;
  EXPECT_EQ(to_string(out), ":: core :: compile_error ! { " +
                                Literal::string(message, Span::call_site()).repr + " }")
      << to_string(input);
  ASSERT_EQ(out.size(), 8u) << to_string(input);
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_EQ(span_of(out[i]), start) << to_string(input) << ": token " << i;
  const auto* brace = std::get_if<Group>(&out[7]);
  ASSERT_TRUE(brace != nullptr && brace->stream.size() == 1) << to_string(input);
  EXPECT_EQ(brace->span, end) << to_string(input);
  EXPECT_EQ(span_of(brace->stream[0]), end) << to_string(input);
}

/// The impl header of a derived implementation, in parts:
/// `impl IMPL :: core :: fmt :: Display for NAME TY WHERE { fn fmt ... }`.
struct ImplHeader {
  TokenStream impl_generics;
  TokenStream name;
  TokenStream ty_generics;
  TokenStream where_clause;  // from `where` on; empty when there is none
};

/// The header of the one implementation in a derive's output (the wrapper's
/// contents); empty parts and a test failure when there is none.
inline ImplHeader impl_header(const TokenStream& output) {
  ImplHeader header;
  // # [ ... ] const _ : ( ) = { impl ... } ;
  const auto* body = output.size() == 9 ? std::get_if<Group>(&output[7]) : nullptr;
  if (body == nullptr || body->stream.empty() || to_string(TokenStream{body->stream[0]}) != "impl") {
    ADD_FAILURE() << "no implementation in " << to_string(output);
    return header;
  }
  const TokenStream& s = body->stream;
  // The path `:: core :: fmt :: Display` is the nine tokens before `for`.
  std::size_t display = 0;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const auto* d = std::get_if<Ident>(&s[i]);
    const auto* f = std::get_if<Ident>(&s[i + 1]);
    if (d != nullptr && f != nullptr && d->text == "Display" && f->text == "for" && i >= 9) {
      display = i;
      break;
    }
  }
  if (display == 0) {
    ADD_FAILURE() << "no `Display for` in " << to_string(output);
    return header;
  }
  std::size_t where = display + 3;
  while (where + 1 < s.size() && !(std::holds_alternative<Ident>(s[where]) &&
                                   std::get<Ident>(s[where]).text == "where"))
    ++where;
  const auto part = [&](std::size_t begin, std::size_t end) {
    return TokenStream(s.begin() + static_cast<std::ptrdiff_t>(begin),
                       s.begin() + static_cast<std::ptrdiff_t>(end));
  };
  header.impl_generics = part(1, display - 8);
  header.name = part(display + 2, display + 3);
  header.ty_generics = part(display + 3, where);
  header.where_clause = part(where, s.size() - 1);  // the last tree is the body
  return header;
}

/// The field bindings of a derived implementation: the struct's pattern
/// (`Self { a , b }`, `Self ( _0 )`, `_`) or the enum's arm patterns joined
/// by ` ; ` (`Self :: A ; Self :: B ( _0 )`); empty for an empty enum.
inline std::string bindings(const TokenStream& output) {
  const std::string out = to_string(output);
  const std::size_t let = out.find(" let ");
  if (let != std::string::npos) {
    const std::size_t end = out.find(" = self ;", let);
    return end == std::string::npos ? "<no pattern>" : out.substr(let + 5, end - let - 5);
  }
  std::string arms;
  for (std::size_t at = out.find("Self :: "); at != std::string::npos;
       at = out.find("Self :: ", at + 1)) {
    const std::size_t end = out.find(" => ", at);
    if (end == std::string::npos) return "<no arm>";
    if (!arms.empty()) arms += " ; ";
    arms += out.substr(at, end - at);
  }
  return arms;
}

/// One `write ! ( formatter , MESSAGE ARGS )` of a derived implementation.
struct WriteCall {
  Literal message;
  TokenStream args;  // `, x , _0`
};

/// Appends every write call of `stream` and of the groups in it, in reading
/// order.
inline void add_write_calls(const TokenStream& s, std::vector<WriteCall>& calls) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto* group = std::get_if<Group>(&s[i]);
    if (group == nullptr) continue;
    const TokenStream& args = group->stream;
    const bool is_write = i >= 2 && to_string(TokenStream{s[i - 2], s[i - 1]}) == "write !" &&
                          args.size() >= 3 && to_string(TokenStream{args[0], args[1]}) == "formatter ,";
    const auto* message = is_write ? std::get_if<Literal>(&args[2]) : nullptr;
    if (message != nullptr)
      calls.push_back({*message, TokenStream(args.begin() + 3, args.end())});
    else
      add_write_calls(args, calls);
  }
}

/// Every write call of a derive's output, in order.
inline std::vector<WriteCall> write_calls(const TokenStream& output) {
  std::vector<WriteCall> calls;
  add_write_calls(output, calls);
  return calls;
}

}  // namespace tolvane::host::test
