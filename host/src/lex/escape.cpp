// Literal body checks and doc comment escaping.
#include "escape.hpp"

#include <cstdint>
#include <utility>

#include "tolvane/host/lex.hpp"
#include "tolvane/text_rules.hpp"

namespace tolvane::host::lexer {
namespace {

// Expects a digit that is_ascii_hex_digit has accepted; whatever is neither 0-9 nor a-f is taken
// for A-F, so `B` gives 11 but `G` would give 16.
constexpr std::uint32_t hex_value(char32_t c) {
  if (is_ascii_digit(c)) return c - U'0';
  if (c >= U'a' && c <= U'f') return c - U'a' + 10;
  return c - U'A' + 10;
}

constexpr bool is_byte_kind(LitKind k) {
  return k == LitKind::Byte || k == LitKind::ByteStr || k == LitKind::RawByteStr;
}
constexpr bool is_c_kind(LitKind k) { return k == LitKind::CStr || k == LitKind::RawCStr; }
constexpr bool is_char_kind(LitKind k) { return k == LitKind::Char || k == LitKind::Byte; }

std::string quoted_char(char32_t c) {
  std::string out = "`";
  if (c == U'\n') {
    out += "\\n";
  } else if (c == U'\r') {
    out += "\\r";
  } else if (c == U'\t') {
    out += "\\t";
  } else if (c < 0x20 || c == 0x7F) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u{";
    if (c >= 0x10) out += hex[c >> 4];
    out += hex[c & 0xF];
    out += '}';
  } else {
    // Echo the character as written (it is valid UTF-8 by now).
    char buf[4];
    out.append(buf, tolvane::wire::encode_utf8(static_cast<std::uint32_t>(c), buf));
  }
  out += '`';
  return out;
}

// One escape at `at` (the backslash). Returns its problem, or advances `at`
// past it.
std::optional<Problem> check_escape(std::string_view body, std::size_t& at, LitKind kind) {
  // Kept because `at` moves on while the escape is read; each problem is reported at the
  // backslash, not at the character where reading stopped.
  const std::size_t start = at;
  const Decoded e = decode_utf8(body, at + 1);
  at += 1 + e.len;
  auto bad = [&](std::string_view message) {
    return Problem{std::string(message), start};
  };
  switch (e.ch) {
    case U'n': case U'r': case U't': case U'\\': case U'\'': case U'"':
      return std::nullopt;
    case U'0':
      if (is_c_kind(kind)) return bad(lex_messages::nul_in_c_string);
      return std::nullopt;
    case U'x': {
      // The length test comes first so that neither index runs past the body: `\x4` at the very
      // end is refused without reading a second digit.
      if (at + 2 > body.size() || !is_ascii_hex_digit(static_cast<unsigned char>(body[at])) ||
          !is_ascii_hex_digit(static_cast<unsigned char>(body[at + 1])))
        return bad(lex_messages::bad_hex_escape);
      const std::uint32_t v = hex_value(static_cast<unsigned char>(body[at])) * 16 +
                              hex_value(static_cast<unsigned char>(body[at + 1]));
      at += 2;
      // `\x7f` is 7 * 16 + 15 = 127 and passes everywhere; `\x80` is 128, which only byte and C
      // string kinds accept, because there the escape names a byte rather than a character.
      if (v > 0x7F && !is_byte_kind(kind) && !is_c_kind(kind))
        return bad(lex_messages::out_of_range_hex_escape);
      if (v == 0 && is_c_kind(kind)) return bad(lex_messages::nul_in_c_string);
      return std::nullopt;
    }
    case U'u': {
      if (is_byte_kind(kind)) return bad(lex_messages::unicode_escape_in_byte);
      if (at >= body.size() || body[at] != '{') return bad(lex_messages::bad_unicode_escape);
      ++at;
      std::uint32_t v = 0;
      std::size_t digits = 0;
      while (at < body.size() && body[at] != '}') {
        const auto h = static_cast<unsigned char>(body[at++]);
        if (h == '_' && digits > 0) continue;
        // Six digits at most keep v within 0xFFFFFF, so the multiplication below can't overflow
        // before the range check is made.
        if (!is_ascii_hex_digit(h) || ++digits > 6) return bad(lex_messages::bad_unicode_escape);
        v = v * 16 + hex_value(h);
      }
      if (at >= body.size() || digits == 0) return bad(lex_messages::bad_unicode_escape);
      ++at;  // '}'
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return bad(lex_messages::bad_unicode_escape);
      if (v == 0 && is_c_kind(kind)) return bad(lex_messages::nul_in_c_string);
      return std::nullopt;
    }
    case U'\n':
      // A character or byte literal has no line continuation, so the escaped line break is
      // reported below as an unknown escape, shown as `\n`.
      if (is_char_kind(kind)) break;
      // Line continuation: the line break and the blanks after it vanish.
      while (at < body.size() &&
             (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r'))
        ++at;
      return std::nullopt;
    default:
      break;
  }
  // A backslash that ends the body has no character after it to quote, so the backslash itself is
  // shown.
  if (e.ch == eof_char) return bad(std::string(lex_messages::unknown_escape) + "`\\`");
  return bad(std::string(lex_messages::unknown_escape) + quoted_char(e.ch));
}

// A plain (unescaped) character of a literal body.
std::optional<Problem> check_char(char32_t c, std::size_t at, LitKind kind) {
  // Tested before any kind is looked at, so raw literals refuse it too. A CR LF pair doesn't get
  // this far in text from make_source_file, which has already made it LF.
  if (c == U'\r') return Problem{std::string(lex_messages::bare_cr), at};
  if (is_char_kind(kind) && (c == U'\'' || c == U'\n' || c == U'\t'))
    return Problem{std::string(lex_messages::must_escape) + quoted_char(c), at};
  if (c >= 0x80 && is_byte_kind(kind))
    return Problem{std::string(lex_messages::non_ascii_in_byte), at};
  if (c == 0 && is_c_kind(kind)) return Problem{std::string(lex_messages::nul_in_c_string), at};
  return std::nullopt;
}

// Characters the compiler writes as `\u{...}` in a doc literal: controls,
// non-ASCII blanks, format characters, private use, and the combining marks
// of the common scripts. The compiler also escapes unassigned code points
// and the marks of other scripts; those keep their own form here, with the
// same value.
constexpr std::pair<char32_t, char32_t> hidden_ranges[] = {
    {0x00, 0x1F},       {0x7F, 0xA0},       {0xAD, 0xAD},       {0x300, 0x36F},
    {0x483, 0x489},     {0x591, 0x5BD},     {0x5BF, 0x5BF},     {0x5C1, 0x5C2},
    {0x5C4, 0x5C5},     {0x5C7, 0x5C7},     {0x600, 0x605},     {0x610, 0x61A},
    {0x61C, 0x61C},     {0x64B, 0x65F},     {0x670, 0x670},     {0x6D6, 0x6DD},
    {0x6DF, 0x6E4},     {0x6E7, 0x6E8},     {0x6EA, 0x6ED},     {0x70F, 0x70F},
    {0x711, 0x711},     {0x730, 0x74A},     {0x1680, 0x1680},   {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},
    {0x20D0, 0x20F0},   {0x3000, 0x3000},   {0xE000, 0xF8FF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},   {0xFFF0, 0xFFFB},   {0xFFFE, 0xFFFF},
    {0x1D173, 0x1D17A}, {0xE0000, 0x10FFFF},
};

// Both ends of a range are included: U+00A0 is hidden as the end of 0x7F-0xA0, while U+00A1 is
// not.
constexpr bool is_hidden(char32_t c) {
  for (const auto& [first, last] : hidden_ranges)
    if (c >= first && c <= last) return true;
  return false;
}

}  // namespace

// Walks the body one unit at a time, a unit being a plain character or a whole escape, and stops
// at the first problem. Offsets in the result count from the start of the body, not of the
// literal.
std::optional<Problem> check_quoted_body(std::string_view body, LitKind kind) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < body.size();) {
    ++units;
    // Checked before the second unit is read, so `'a\q'` is reported as too long and not for its
    // escape. The problem belongs to the whole literal and carries no offset.
    if (is_char_kind(kind) && units > 1)
      return Problem{std::string(lex_messages::char_too_long), std::nullopt};
    // In raw kinds a backslash is an ordinary character and goes to check_char. Otherwise
    // check_escape has already moved `at` past the escape, hence the `continue` around the advance
    // below.
    if (body[at] == '\\' && !is_raw(kind)) {
      if (auto p = check_escape(body, at, kind)) return p;
      continue;
    }
    const Decoded d = decode_utf8(body, at);
    if (auto p = check_char(d.ch, at, kind)) return p;
    at += d.len;
  }
  // Only character and byte literals need a unit; an empty string body is fine.
  if (is_char_kind(kind) && units == 0)
    return Problem{std::string(lex_messages::empty_char), std::nullopt};
  return std::nullopt;
}

std::string doc_literal(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decode_utf8(text, at);
    const char32_t c = d.ch;
    switch (c) {
      case U'\0': out += "\\0"; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\'': out += "\\'"; break;
      default: {
        if (!is_hidden(c)) {
          // The source bytes are copied as they stand, and the `break` leaves the switch, skipping
          // the hex form.
          out.append(text.substr(at, d.len));
          break;
        }
        out += "\\u{";
        bool leading = true;
        for (int shift = 20; shift >= 0; shift -= 4) {
          const std::uint32_t nibble = (c >> shift) & 0xF;
          if (leading && nibble == 0 && shift > 0) continue;
          leading = false;
          out += hex[nibble];
        }
        out += '}';
      }
    }
    at += d.len;
  }
  out += '"';
  return out;
}

}  // namespace tolvane::host::lexer
