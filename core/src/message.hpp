// Messages: where one comes from (`#[tolvane("...")]` first, then the doc
// comments), how doc text is cleaned and joined, the two switches that change
// the reading, the format shorthand that moves placeholder names into the
// argument list, and the write calls a message becomes.
#pragma once

#include "syntax.hpp"
#include "writer.hpp"

namespace tolvane {

/// A stretch of the message arena.
struct Stretch {
  u32 offset = 0;
  u32 size = 0;
};

/// A name that the format shorthand moved out of a message, at the span of
/// the literal it is written in.
struct Argument {
  Stretch name;
  Span span;
};

/// Where the text of one doc attribute starts in a message joined from
/// several: an offset into the message's value, and the attribute's literal.
struct DocLine {
  u32 offset = 0;
  Span span;
};

/// The texts of every message of one derive: values and argument names.
struct Messages {
  String text;
  Buf<Argument> args;
  Buf<DocLine> lines;

  [[nodiscard]] Text at(Stretch s) const { return {text.bytes.data() + s.offset, s.size}; }
};

/// One message: the format literal and the names written after it as
/// arguments (`, _0 , name`). The literal is at `span`; each argument is at
/// the literal that holds it, which for a message joined from several doc
/// attributes is the one it is written in.
struct Display {
  bool present = false;
  /// `#[error(transparent)]`: the message is the one field's own Display.
  bool transparent = false;
  u32 literal = none;  // the literal copied as written, or `none` for a new one made of `value`
  Span span;
  Stretch value;       // the format string's value
  Slice args;          // of Messages::args
  Slice lines;         // of Messages::lines: the doc attributes after the first, when joined
};

/// The reader of one derived item, with the switches found on the item.
struct AttrsHelper {
  bool ignore_extra_doc_attributes = false;
  bool prefix_enum_doc_attributes = false;

  /// Reads the switches from the item's own attributes.
  static AttrsHelper make(const Parser& p, Slice attrs);

  /// The message of one struct, enum or variant into `out` (`present` false
  /// when `attrs` hold neither a `tolvane` nor a doc attribute); false, with
  /// the failure in `p.problem` (at the attribute at fault), on misuse or
  /// when memory runs out.
  [[nodiscard]] bool display(Parser& p, Slice attrs, Messages& m, Display& out) const;
};

/// The message of a `#[tolvane("...")]` attribute: its literal, its value
/// appended to `value`; false, with the failure in `p.problem` (the parser's
/// error inside), when the argument is no string or memory runs out.
[[nodiscard]] bool read_explicit(Parser& p, const Attribute& attr, u32& literal, String& value);

/// Cleans the doc value at the end of `text`, from `from` on, in place into
/// the text it contributes: each line trimmed of white space and leading
/// `*`s, lines joined by line feeds, the whole trimmed.
void clean_doc_text(String& text, u32 from);

/// Rewrites every placeholder name of the message into an argument (at the
/// literal that holds the name: one of `display.lines` when joined), or
/// leaves the whole message as it was when one placeholder cannot be
/// rewritten (`{}`, `{:?}`, a `{` at the end, a name running to the end).
/// False, `m` and `display` as they were, when out of memory.
///   value {x:?}  →  value {:?}  with the argument  x
[[nodiscard]] bool expand_shorthand(Messages& m, Display& display);

/// Appends `:: core :: write ! ( formatter , FMT ARGS )` for a message
/// written where `fields` are bound. `formatter`, the `fmt` method's
/// parameter, is at the mixed site wherever it is declared and named, so that
/// no binding of the user's (a field named `formatter`) can shadow it. An
/// argument that names a binding (a named field, or `_N` for the positional
/// field N) is located at the message but resolves
/// as the binding does, so a message and fields written on different sides
/// of a macro_rules! boundary still meet; any other name keeps the message's
/// span, and so its scope (a `const` there, or the compiler's error).
void append_write_call(Writer& w, const Parser& p, const Fields& fields, const Messages& m,
                       const Display& display);

}  // namespace tolvane
