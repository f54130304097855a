// Reading the compile-error form back, and placing messages in the file.
#include "diagnostic.hpp"

namespace tolvane::viewer {
namespace {

// Recognizes a token stream made up wholly of compile-error forms, and turns messages into single
// lines of text. find_compile_errors cuts the stream into runs of eight tokens and has read_form
// match each one. format_error then looks the spans of a Diagnostic up in the source file;
// error_line puts the final text together for every path through here.
constexpr std::size_t form_size = 8;  // `: : core : : compile_error ! { ... }`

bool is_punct(const TokenTree& t, char c, Spacing spacing) {
  const auto* p = std::get_if<Punct>(&t);
  return p && p->ch == c && p->spacing == spacing;
}

bool is_ident(const TokenTree& t, std::string_view text) {
  const auto* i = std::get_if<Ident>(&t);
  return i && i->text == text;
}

// The compile error spelled by output[at, at + form_size), if it is one.
std::optional<Diagnostic> read_form(const TokenStream& output, std::size_t at) {
  // Eight tokens are read from here without a bounds check, so the caller must make sure that at +
  // form_size does not pass the end of output.
  const TokenTree* t = &output[at];
  const bool path = is_punct(t[0], ':', Spacing::Joint) && is_punct(t[1], ':', Spacing::Alone) &&
                    is_ident(t[2], "core") && is_punct(t[3], ':', Spacing::Joint) &&
                    is_punct(t[4], ':', Spacing::Alone) && is_ident(t[5], "compile_error") &&
                    is_punct(t[6], '!', Spacing::Alone);
  const auto* body = std::get_if<Group>(&t[7]);
  if (!path || !body || body->delimiter != Delimiter::Brace || body->stream.size() != 1)
    return std::nullopt;
  const auto* literal = std::get_if<Literal>(&body->stream[0]);
  if (!literal) return std::nullopt;
  const auto value = literal->string_value();
  if (!value) return std::nullopt;
  return Diagnostic{*value, span_of(t[0]), literal->span};
}

}  // namespace

// All or nothing: 16 tokens can give two errors, 17 are refused before any is read, and one run
// that does not match discards the errors already collected. Empty output is refused too, so a
// returned vector has at least one entry.
std::optional<std::vector<Diagnostic>> find_compile_errors(const TokenStream& output) {
  if (output.empty() || output.size() % form_size != 0) return std::nullopt;
  std::vector<Diagnostic> errors;
  for (std::size_t at = 0; at < output.size(); at += form_size) {
    auto error = read_form(output, at);
    if (!error) return std::nullopt;
    errors.push_back(std::move(*error));
  }
  return errors;
}

std::string error_line(std::string_view name, std::string_view message) {
  std::string line(name);
  line += ": error: ";
  line += message;
  return line;
}

std::string error_at(const SourceFile& file, std::size_t offset, std::string_view message) {
  const Position p = position_of(file, offset);
  return error_line(file.name + ':' + std::to_string(p.line) + ':' + std::to_string(p.column),
                    message);
}

std::string format_error(const SourceFile& file, const Diagnostic& diagnostic) {
  const auto start = range_of(file, diagnostic.start);
  if (!start) return error_line(file.name, diagnostic.message);
  std::string out = error_at(file, start->begin, diagnostic.message);
  // An end span that is not from the file costs only the line suffix; the message still goes out
  // at its start.
  if (const auto end = range_of(file, diagnostic.end)) {
    const std::uint32_t first = position_of(file, start->begin).line;
    // The range's end lies one past its last byte, so the byte before it is looked up; an end of 0
    // stays 0 instead of wrapping round.
    const std::uint32_t last = position_of(file, end->end > 0 ? end->end - 1 : 0).line;
    if (last > first) out += " (to line " + std::to_string(last) + ")";
  }
  return out;
}

std::string format_error(const SourceFile& file, const LexError& error) {
  return error_at(file, error.offset, error.message);
}

}  // namespace tolvane::viewer
