// Host token model operations: identifier checks, string literal escaping
// and decoding, and the token-notation printer.
#include "tolvane/host/token.hpp"

#include <cstdint>

#include "tolvane/host/failure.hpp"

namespace tolvane::host {
namespace {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr std::uint32_t hex_value(char c) {
  if (is_ascii_digit(c)) return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return static_cast<std::uint32_t>(c - 'A' + 10);
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Whether Literal::string writes `c` as an escape rather than as itself.
constexpr bool needs_escape(char c) {
  const auto u = static_cast<unsigned char>(c);
  return c == '"' || c == '\\' || u < 0x20 || u == 0x7F;
}

bool is_ident_body(std::string_view text) {
  if (text.empty() || is_ascii_digit(text.front())) return false;
  for (char c : text) {
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && !is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') return false;
  }
  return true;
}

// The body of a normal string literal, between its quotes; nothing when an
// escape is malformed.
std::optional<std::string> unescape(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (c != '\\') {
      // A lone CR is not allowed in a string literal; CR LF reads as LF.
      if (c == '\r') {
        if (i + 1 < body.size() && body[i + 1] == '\n') {
          ++i;
          continue;
        }
        return std::nullopt;
      }
      // The text up to the next escape or CR, in one step.
      const std::size_t found = body.find_first_of("\\\r", i);
      const std::size_t stop = found == std::string_view::npos ? body.size() : found;
      out.append(body.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (i + 1 >= body.size()) return std::nullopt;
    const char e = body[i + 1];
    i += 2;
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '0': out += '\0'; break;
      case '\'': out += '\''; break;
      case '"': out += '"'; break;
      case 'x': {
        if (i + 2 > body.size() || !is_hex_digit(body[i]) || !is_hex_digit(body[i + 1]))
          return std::nullopt;
        const std::uint32_t v = hex_value(body[i]) * 16 + hex_value(body[i + 1]);
        if (v > 0x7F) return std::nullopt;
        out += static_cast<char>(v);
        i += 2;
        break;
      }
      case 'u': {
        if (i >= body.size() || body[i] != '{') return std::nullopt;
        ++i;
        std::uint32_t v = 0;
        int digits = 0;
        while (i < body.size() && body[i] != '}') {
          const char h = body[i++];
          if (h == '_') continue;
          if (!is_hex_digit(h) || ++digits > 6) return std::nullopt;
          v = v * 16 + hex_value(h);
        }
        if (i >= body.size() || digits == 0) return std::nullopt;
        ++i;  // '}'
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
        append_utf8(out, v);
        break;
      }
      case '\n':
      case '\r':
        // Line continuation: the line break and the white space after it vanish.
        if (e == '\r' && (i >= body.size() || body[i] != '\n')) return std::nullopt;
        while (i < body.size() &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
          ++i;
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace

bool is_valid_ident(std::string_view text) {
  if (text.starts_with("r#")) {
    const std::string_view body = text.substr(2);
    // `r#_`, `r#crate`, `r#self`, `r#super`, `r#Self` cannot be raw.
    if (body == "_" || body == "crate" || body == "self" || body == "super" || body == "Self")
      return false;
    return is_ident_body(body);
  }
  return is_ident_body(text);
}

Ident Ident::make(std::string_view text, Span span) {
  if (!is_valid_ident(text))
    throw Failure("tolvane internal error: `" + std::string(text) + "` is not a valid identifier");
  return Ident{std::string(text), span};
}

Literal Literal::string(std::string_view value, Span span) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string repr;
  repr.reserve(value.size() + 2);
  repr += '"';
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The text up to the next character that needs an escape, in one step.
    std::size_t stop = i;
    while (stop < value.size() && !needs_escape(value[stop])) ++stop;
    repr.append(value.substr(i, stop - i));
    if (stop == value.size()) break;
    i = stop;
    const char c = value[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': repr += "\\\""; break;
      case '\\': repr += "\\\\"; break;
      case '\n': repr += "\\n"; break;
      case '\r': repr += "\\r"; break;
      case '\t': repr += "\\t"; break;
      case '\0': repr += "\\0"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          repr += "\\u{";
          if (u >> 4) repr += hex[u >> 4];
          repr += hex[u & 0xF];
          repr += '}';
        } else {
          repr += c;
        }
    }
  }
  repr += '"';
  return Literal{std::move(repr), span};
}

std::optional<std::string> Literal::string_value() const {
  std::string_view r = repr;
  if (r.starts_with('"')) {
    const std::size_t close = r.rfind('"');
    if (close == 0) return std::nullopt;
    // Whatever follows the closing quote is a suffix, which does not change the value.
    return unescape(r.substr(1, close - 1));
  }
  if (r.starts_with('r')) {
    std::size_t hashes = 1;
    while (hashes < r.size() && r[hashes] == '#') ++hashes;
    hashes -= 1;
    const std::size_t open = 1 + hashes;
    if (open >= r.size() || r[open] != '"') return std::nullopt;
    std::string closing(hashes + 1, '#');
    closing[0] = '"';
    const std::size_t close = r.rfind(closing);
    if (close == std::string_view::npos || close <= open) return std::nullopt;
    std::string out;
    const std::string_view body = r.substr(open + 1, close - open - 1);
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
      out += body[i];
    }
    return out;
  }
  return std::nullopt;
}

Span span_of(const TokenTree& tree) {
  return std::visit([](const auto& t) { return t.span; }, static_cast<const TokenTree::variant&>(tree));
}

namespace {

// Iterative: a deeply nested stream must not exhaust the stack.
void print(std::string& out, const TokenStream& root) {
  struct Frame {
    const TokenStream* stream;
    std::size_t index;
    char closer;
  };
  std::vector<Frame> stack{{&root, 0, 0}};
  bool glue = true;  // no blank before the next token
  auto sep = [&] {
    if (!glue) out += ' ';
    glue = false;
  };
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.index == top.stream->size()) {
      if (top.closer != 0) {
        sep();
        out += top.closer;
      }
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*top.stream)[top.index++];
    if (const auto* g = std::get_if<Group>(&tree)) {
      char open = 0;
      char close = 0;
      switch (g->delimiter) {
        case Delimiter::Parenthesis: open = '('; close = ')'; break;
        case Delimiter::Brace: open = '{'; close = '}'; break;
        case Delimiter::Bracket: open = '['; close = ']'; break;
        case Delimiter::None: break;
      }
      if (open != 0) {
        sep();
        out += open;
      }
      stack.push_back({&g->stream, 0, close});
    } else if (const auto* i = std::get_if<Ident>(&tree)) {
      sep();
      out += i->text;
    } else if (const auto* p = std::get_if<Punct>(&tree)) {
      sep();
      out += p->ch;
      if (p->spacing == Spacing::Joint) glue = true;
    } else if (const auto* l = std::get_if<Literal>(&tree)) {
      sep();
      out += l->repr;
    }
  }
}

}  // namespace

std::string to_string(const TokenStream& stream) {
  std::string out;
  print(out, stream);
  return out;
}

std::string to_string(const TokenTree& tree) {
  std::string out;
  print(out, TokenStream{tree});
  return out;
}

}  // namespace tolvane::host
