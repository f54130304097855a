// The format string read into placeholders, each given the field it
// prints, and written back into the literal as the user wrote it: only the
// placeholders that change are replaced, escapes and raw strings kept.
#include "thiserror/thiserror_message.hpp"

#include <algorithm>
#include <cstdint>

#include "words.hpp"

namespace tolvane::viewer {
namespace {

// A stretch of a string literal's written form and the value it stands
// for: one character, or one escape (a line continuation stands for none).
struct Stretch {
  std::string written;
  std::string value;
};

// The pieces of a string literal between its quotes, with what comes before
// and after them; nothing when it is no ordinary or raw string literal.
struct Stretches {
  std::string open;
  std::vector<Stretch> inside;
  std::string close;
};

std::optional<Stretches> pieces_of(const Literal& literal) {
  const std::string& repr = literal.repr;
  if (!literal.string_value()) return std::nullopt;
  Stretches pieces;
  if (repr.starts_with('r')) {
    const std::size_t quote = repr.find('"');
    const std::size_t hashes = quote - 1;
    pieces.open = repr.substr(0, quote + 1);
    pieces.close = repr.substr(repr.size() - hashes - 1);
    for (std::size_t i = quote + 1; i + hashes + 1 < repr.size(); ++i)
      pieces.inside.push_back({std::string(1, repr[i]), std::string(1, repr[i])});
    return pieces;
  }
  if (!repr.starts_with('"') || !repr.ends_with('"')) return std::nullopt;  // a suffix
  // (GCC 12 at -O2 warns, wrongly, of overlapping copies in assigning
  // "\"" here; a character assigned does not.)
  pieces.open.assign(1, '"');
  pieces.close.assign(1, '"');
  const std::string_view body = std::string_view(repr).substr(1, repr.size() - 2);
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      pieces.inside.push_back({std::string(1, body[i]), std::string(1, body[i])});
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    if (body[i + 1] == 'x') end = i + 4;
    if (body[i + 1] == 'u') end = body.find('}', i) + 1;
    if (body[i + 1] == '\n') {
      while (end < body.size() &&
             std::string_view(" \t\n\r").find(body[end]) != std::string_view::npos)
        ++end;
      pieces.inside.push_back({std::string(body.substr(i, end - i)), ""});
    } else {
      const std::string escape(body.substr(i, end - i));
      pieces.inside.push_back(
          {escape, *Literal{"\"" + escape + "\"", literal.span}.string_value()});
    }
    i = end;
  }
  return pieces;
}

// `{ARG:FORMAT_SPEC}` at value bytes [begin, end).
struct Placeholder {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string arg;   // empty (the next argument), digits or a name
  std::string format_spec;  // after the colon
  bool colon = false;
  std::string field;  // what tolvane's placeholder names
};

bool is_index(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

// The placeholders of a format string; nothing after setting `why`.
std::optional<std::vector<Placeholder>> placeholders_of(std::string_view value, std::string& why) {
  std::vector<Placeholder> found;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const bool doubled = i + 1 < value.size() && value[i + 1] == value[i];
    if ((value[i] == '{' || value[i] == '}') && doubled) {
      ++i;
      continue;
    }
    if (value[i] == '}') {
      why = "a message that is no format string (a `}` alone)";
      return std::nullopt;
    }
    if (value[i] != '{') continue;
    const std::size_t close = value.find('}', i);
    if (close == std::string_view::npos) {
      why = "a message that is no format string (a `{` not closed)";
      return std::nullopt;
    }
    Placeholder p;
    p.begin = i;
    p.end = close + 1;
    const std::string_view inside = value.substr(i + 1, close - i - 1);
    const std::size_t colon = inside.find(':');
    p.arg = inside.substr(0, colon);
    if (colon != std::string_view::npos) {
      p.colon = true;
      p.format_spec = inside.substr(colon + 1);
    }
    if (!p.arg.empty() && !is_index(p.arg) && !is_word(p.arg)) {
      why = "a placeholder tolvane does not read: {" + std::string(inside) + "}";
      return std::nullopt;
    }
    if (p.format_spec.find_first_of("$*") != std::string::npos) {
      why = "a width or precision taken from an argument: {" + std::string(inside) + "}";
      return std::nullopt;
    }
    found.push_back(std::move(p));
    i = close;
  }
  return found;
}

// One argument after the format string: the field it names, or nothing
// (an expression).
struct Argument {
  std::string name;       // of a named argument, `name = .field`
  std::string field;      // empty: an expression
  std::size_t first = 0;  // its tokens in the arguments
  std::size_t last = 0;
};

std::vector<Argument> arguments_of(const TokenStream& s, std::size_t from) {
  std::vector<Argument> arguments;
  for (const auto& [i, end] : comma_parts(s, from, s.size(), Commas::All)) {
    const TokenStream tokens(s.begin() + static_cast<std::ptrdiff_t>(i),
                             s.begin() + static_cast<std::ptrdiff_t>(end));
    Argument a{"", "", i, end};
    std::size_t at = 0;
    if (tokens.size() == 4 && is_ident(tokens, 0) && is_punct(tokens, 1, '=')) {
      a.name = ident_at(tokens, 0)->text;
      at = 2;
    }
    if (tokens.size() == at + 2 && is_punct(tokens, at, '.')) {
      if (const Ident* name = ident_at(tokens, at + 1)) a.field = name->text;
      if (const auto* index = std::get_if<Literal>(&tokens[at + 1]); index && is_index(index->repr))
        a.field = index->repr;
    }
    arguments.push_back(std::move(a));
  }
  return arguments;
}

// The trait a format spec prints with, from the letter at its end.
std::string_view trait_of(std::string_view format_spec) {
  if (format_spec.ends_with("x?") || format_spec.ends_with("X?") || format_spec.ends_with('?'))
    return "Debug";
  constexpr std::string_view letters = "xXobeEp";
  constexpr std::string_view traits[] = {"LowerHex", "UpperHex", "Octal",  "Binary",
                                         "LowerExp", "UpperExp", "Pointer"};
  const std::size_t letter =
      format_spec.empty() ? std::string_view::npos : letters.find(format_spec.back());
  return letter == std::string_view::npos ? "Display" : traits[letter];
}

// The field each placeholder prints; false after setting `why`.
bool name_fields(std::vector<Placeholder>& placeholders, const std::vector<Argument>& arguments,
                 const std::vector<MessageField>& fields, Refusal& refusal) {
  std::string& why = refusal.why;
  for (const Argument& a : arguments) {
    if (a.field.empty()) {
      refusal = {"an argument that is an expression", a.first, a.last};
      return false;
    }
  }
  std::size_t next = 0;
  for (Placeholder& p : placeholders) {
    if (p.arg.empty()) {
      if (next == arguments.size() || !arguments[next].name.empty()) {
        why = "a `{}` with no argument of its own";
        return false;
      }
      p.field = arguments[next++].field;
    } else {
      const auto named = std::ranges::find(arguments, p.arg, &Argument::name);
      p.field = named != arguments.end() ? named->field : p.arg;
    }
    if (p.field.starts_with("r#")) {
      why = "a raw identifier in a placeholder: " + p.field;
      return false;
    }
    const auto field = std::ranges::find(fields, p.field, &MessageField::name);
    if (field != fields.end() && field->path && trait_of(p.format_spec) == "Display") {
      why = "the field " + p.field +
            ", a path, printed through Path::display, which tolvane "
            "does not do";
      return false;
    }
  }
  return true;
}

std::string placeholder_text(const Placeholder& p) {
  return "{" + p.field + (p.colon ? ":" + p.format_spec : "") + "}";
}

}  // namespace

std::optional<MovedMessage> move_message(const TokenStream& arguments,
                                         const std::vector<MessageField>& fields,
                                         Refusal& refusal) {
  const auto* literal = arguments.empty() ? nullptr : std::get_if<Literal>(&arguments[0]);
  const std::optional<std::string> value = literal ? literal->string_value() : std::nullopt;
  const bool separated = arguments.size() == 1 || is_punct(arguments, 1, ',');
  if (!value || !separated) {
    const bool by_macro = is_ident(arguments, 0) && is_punct(arguments, 1, '!');
    const bool by_function = is_ident(arguments, 0, "fmt") && is_punct(arguments, 1, '=');
    refusal = {by_macro      ? "a message built by a macro"
               : by_function ? "a message written by a function"
                             : "a message that is no string literal",
               0, arguments.size()};
    return std::nullopt;
  }
  auto placeholders = placeholders_of(*value, refusal.why);
  if (!placeholders || !name_fields(*placeholders, arguments_of(arguments, 2), fields, refusal))
    return std::nullopt;

  MovedMessage moved;
  std::size_t at = 0;
  for (const Placeholder& p : *placeholders) {
    moved.value += value->substr(at, p.begin - at);
    moved.value += placeholder_text(p);
    moved.printed.push_back({p.field, trait_of(p.format_spec)});
    at = p.end;
  }
  moved.value += value->substr(at);
  if (moved.value == *value) {
    moved.literal = literal->repr;
    return moved;
  }
  // The literal as written, each changed placeholder replaced where it is
  // written without escapes; else a new literal of the value.
  moved.literal = Literal::string(moved.value, literal->span).repr;
  const auto pieces = pieces_of(*literal);
  if (!pieces) return moved;
  std::string written = pieces->open;
  std::size_t offset = 0;  // of the piece in the value
  auto p = placeholders->begin();
  for (const Stretch& piece : pieces->inside) {
    while (p != placeholders->end() && p->end <= offset) ++p;
    const bool in = p != placeholders->end() && offset >= p->begin && offset < p->end;
    if (in && piece.written != piece.value) return moved;
    if (in && offset == p->begin) written += placeholder_text(*p);
    if (!in) written += piece.written;
    offset += piece.value.size();
  }
  moved.literal = written + pieces->close;
  return moved;
}

bool doc_line_spells(std::string_view value) {
  if (value.empty() || std::string_view(" */!").find(value.front()) != std::string_view::npos ||
      value.back() == ' ')
    return false;
  // No control character, and none of the blanks and direction marks a
  // reader cannot see. The value is UTF-8 (a string literal's).
  for (std::size_t i = 0; i < value.size();) {
    const auto lead = static_cast<unsigned char>(value[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < value.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(value[i + k]) & 0x3F);
    i += length;
    const bool unseen = c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 ||
                        (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                        c == 0x205F || (c >= 0x2066 && c <= 0x2069) || c == 0x3000 || c == 0xFEFF;
    if (unseen) return false;
  }
  return true;
}

}  // namespace tolvane::viewer
