// What must hold for every derive result, whatever the input: the checks the
// fuzz targets apply after each run. A broken invariant aborts with a line
// saying which, so libFuzzer records the input as a finding.
//
// Not a test framework: no recovery, no reporting beyond the one line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvane/abi.h"
#include "tolvane/host/derive.hpp"
#include "tolvane/host/token.hpp"
#include "tolvane/host/wire.hpp"
#include "wire_oracle.hpp"

namespace tolvane::host::fuzz {

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) broken(what);
}

/// UTF-8 checked here, independently of the decoder's own check: shortest
/// forms only, no surrogates, nothing past U+10FFFF.
inline bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((b(i + k) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    const std::uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

/// Whether `tree` is the punctuation `ch` with `spacing`.
inline bool is_punct(const TokenTree& tree, char ch, Spacing spacing) {
  const auto* p = std::get_if<Punct>(&tree);
  return p != nullptr && p->ch == ch && p->spacing == spacing;
}

inline bool is_ident(const TokenTree& tree, std::string_view text) {
  const auto* i = std::get_if<Ident>(&tree);
  return i != nullptr && i->text == text;
}

/// `:: core :: compile_error ! { "..." }` starting at `at`, its literal a
/// string whose value decodes.
inline bool is_compile_error_at(const TokenStream& s, std::size_t at) {
  if (s.size() < at + 8) return false;
  if (!is_punct(s[at], ':', Spacing::Joint) || !is_punct(s[at + 1], ':', Spacing::Alone) ||
      !is_ident(s[at + 2], "core") || !is_punct(s[at + 3], ':', Spacing::Joint) ||
      !is_punct(s[at + 4], ':', Spacing::Alone) || !is_ident(s[at + 5], "compile_error") ||
      !is_punct(s[at + 6], '!', Spacing::Alone))
    return false;
  const auto* body = std::get_if<Group>(&s[at + 7]);
  if (body == nullptr || body->delimiter != Delimiter::Brace || body->stream.size() != 1)
    return false;
  const auto* message = std::get_if<Literal>(&body->stream[0]);
  return message != nullptr && message->string_value().has_value();
}

/// Whether `f(stream, i)` holds for every tree of `root` and of every group
/// nested in it; stops at the first that fails. Iterative, like every walk
/// over a stream: a deep stream must not exhaust the fuzzer's stack.
template <class Predicate>
bool all_trees(const TokenStream& root, Predicate f) {
  std::vector<const TokenStream*> todo{&root};
  while (!todo.empty()) {
    const TokenStream& s = *todo.back();
    todo.pop_back();
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (const auto* g = std::get_if<Group>(&s[i])) todo.push_back(&g->stream);
      if (!f(s, i)) return false;
    }
  }
  return true;
}

/// Whether any stream in `root` contains the `compile_error ! {` sequence.
inline bool contains_compile_error(const TokenStream& root) {
  return !all_trees(root, [](const TokenStream& s, std::size_t i) {
    return !(is_ident(s[i], "compile_error") && i + 2 < s.size() &&
             is_punct(s[i + 1], '!', Spacing::Alone));
  });
}

inline bool mentions_ident(const TokenStream& root, std::string_view text) {
  return !all_trees(root, [&](const TokenStream& s, std::size_t i) { return !is_ident(s[i], text); });
}

/// `# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications ) ]
///  const _ : ( ) = { ... } ;` and nothing else.
inline bool is_wrapper(const TokenStream& s) {
  static constexpr std::string_view head =
      "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
      "single_use_lifetimes ) ] const _ : ( ) =";
  if (s.size() != 9) return false;
  const TokenStream first(s.begin(), s.begin() + 7);
  const auto* body = std::get_if<Group>(&s[7]);
  // The body is empty when there is nothing to implement (a struct without docs).
  return to_string(first) == head && body != nullptr && body->delimiter == Delimiter::Brace &&
         is_punct(s[8], ';', Spacing::Alone);
}

/// The shape every outcome has: a failure with a message and no tokens,
/// exactly one wrapper, or exactly one compile-error invocation.
/// `input` tells whether the item itself wrote `compile_error`, which the
/// derive may copy into a wrapper (a type in a where clause).
inline void check_shape(const Outcome& outcome, const TokenStream& input) {
  if (outcome.failure) {
    require(outcome.tokens.empty(), "a failure came with tokens");
    require(!outcome.failure->empty(), "an empty failure message");
    require(is_utf8(*outcome.failure), "a failure message that is not UTF-8");
    return;
  }
  const TokenStream& out = outcome.tokens;
  if (out.size() == 8 && is_compile_error_at(out, 0)) return;
  require(is_wrapper(out), "output is neither one wrapper nor one compile_error! nor a failure");
  if (!mentions_ident(input, "compile_error"))
    require(!contains_compile_error(out), "a wrapper and a compile_error! together");
}

/// Every span id in `stream` below `span_count`.
inline bool spans_below(const TokenStream& root, std::uint32_t span_count) {
  return all_trees(root, [&](const TokenStream& s, std::size_t i) {
    return span_of(s[i]).id < span_count;
  });
}

/// Whether two derives gave the same result. Derived span ids count from
/// each input's span count, which the front end chooses, so they are
/// compared as the pairs they stand for; a failure's span range names input
/// spans only.
inline bool same_result(const Outcome& a, const Outcome& b) {
  if (a.failure != b.failure || a.derived != b.derived || to_string(a.tokens) != to_string(b.tokens) ||
      a.failure_first != b.failure_first || a.failure_last != b.failure_last)
    return false;
  const auto spans = [](const Outcome& o) {
    std::vector<std::uint32_t> ids;
    all_trees(o.tokens, [&](const TokenStream& s, std::size_t i) {
      const std::uint32_t id = span_of(s[i]).id;
      ids.push_back(id >= o.first_derived ? 0x80000000u + (id - o.first_derived) : id);
      return true;
    });
    return ids;
  };
  return spans(a) == spans(b);
}

/// Calls the C ABI entry of `derive` on `bytes` and checks what comes back:
/// it decodes with ids below `span_count`, re-encodes to the same bytes, and
/// a failure's message is UTF-8. Returns the decoded outcome.
inline Outcome derive_at_abi(std::span<const std::uint8_t> bytes, std::uint32_t span_count,
                             Derive derive) {
  const tolvane_buffer result = call_derive(derive, bytes.data(), bytes.size());
  require(result.data != nullptr, "the C ABI returned no buffer");
  const std::span<const std::uint8_t> out(result.data, result.len);
  auto outcome = wire::decode_outcome(out, span_count);
  require(outcome.has_value(), "the result buffer does not decode");
  if (outcome->failure) {
    require(!outcome->failure->empty(), "an empty failure message");
    require(is_utf8(*outcome->failure), "a failure message that is not UTF-8");
  } else {
    // Derived spans (located at one input span, resolved at another) take
    // the ids after the input's; the decoder checked their pairs.
    const auto ids = static_cast<std::uint32_t>(span_count + outcome->derived.size());
    require(spans_below(outcome->tokens, ids), "a span id out of range");
  }
  const std::vector<std::uint8_t> again = wire::encode_outcome(*outcome);
  require(std::equal(again.begin(), again.end(), out.begin(), out.end()),
          "the result does not re-encode to the same bytes");
  tolvane_free(result);
  return std::move(*outcome);
}

}  // namespace tolvane::host::fuzz
