// The Error derive: where each struct's or variant's source is, the misuse
// of its attributes, and the impls: `:: std :: error :: Error` (Rust 1.63
// has no core::error::Error) with source(), and `From` for each `#[from]`.
#include "error_impl.hpp"

#include "derive.hpp"
#include "message.hpp"
#include "where_clause.hpp"

namespace tolvane {
namespace {

// One struct or variant, and its source field if it has one. A transparent
// one's source field is its one field, whose source() is handed on.
struct ErrorCase {
  const Variant* at;
  bool transparent;
  bool from;
  u32 source;          // index in the case's fields, or `none`
  const Field* field;  // the source field, or null
  Piece option;        // the argument of its type when that is an Option
};

// The field attributes the Error derive reads, each with its misuses:
// written with arguments, or where it cannot be (#[from] beside another
// field, #[source] on a transparent case, #[backtrace] anywhere).
struct FieldMark {
  Text name;
  const Text* with_arguments;
  const Text* misplaced;
};

constexpr FieldMark field_marks[] = {
    {"from", &from_arguments_error, &from_alone_error},
    {"source", &source_arguments_error, &transparent_source_error},
    {"backtrace", &backtrace_error, &backtrace_error},
};

// The argument of a type written `... Option < T >` (the last segment
// `Option` with one type argument), as a part of the type's piece; empty
// for any other type.
Piece option_argument(const Parser& p, const Piece& ty) {
  u32 depth = 0;
  u32 open = 0;
  for (u32 k = 0; k < ty.count; ++k) {
    const Token& t = p.tape[p.index(ty, k)];
    if (t.kind != Kind::Punct) continue;
    const u32 before = k > 0 ? p.index(ty, k - 1) : none;
    if (t.ch == '<' && depth++ == 0) {
      if (before == none || !(p.tape.text(before) == "Option")) return {};
      open = k;
    } else if (t.ch == '>' && !(before != none && p.tape[before].ch == '-')) {
      // The `>` that closes the first `<` ends the type, or it is no Option.
      if (depth == 0 || (--depth == 0 && k + 1 != ty.count)) return {};
    } else if (t.ch == ',' && depth == 1) {
      return {};
    }
  }
  return open > 0 && depth == 0 ? Piece{ty.first + open + 1, ty.count - open - 2} : Piece{};
}

// Whether an identifier anywhere in the piece names a type parameter.
bool names_param(const Parser& p, const Piece& piece, const Generics& generics) {
  for (u32 k = 0; k < piece.count; ++k) {
    const u32 first = p.index(piece, k);
    const u32 last = p.tape[first].kind == Kind::Group ? p.tape[first].end : first;
    for (u32 i = first; i <= last; ++i)
      for (u32 j = 0; j < generics.params.count; ++j) {
        const GenericParam& param = p.params[generics.params.first + j];
        if (param.kind == GenericParamKind::Type && p.tape[i].kind == Kind::Ident &&
            p.tape.text(i) == p.tape.text(param.ident))
          return true;
      }
  }
  return false;
}

// A private trait that makes every kind of source a `& dyn Error`: a sized
// error, a `dyn Error` with the auto traits a box of one names, and through
// autoderef their boxes and whatever derefs to them. A proc-macro crate
// exports no trait for this, so each derive with a source has its own.
constexpr char as_dyn_error[] =
    "trait TolvaneAsDynError { fn as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: error "
    ":: Error ) ; } impl < T : :: std :: error :: Error + 'static > TolvaneAsDynError for T { fn "
    "as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: error :: Error ) { self } } impl "
    "TolvaneAsDynError for dyn 'static + :: std :: error :: Error { fn as_dyn_error ( & self ) "
    "-> & ( dyn 'static + :: std :: error :: Error ) { self } } impl TolvaneAsDynError for dyn "
    "'static + :: std :: error :: Error + :: core :: marker :: Send { fn as_dyn_error ( & self ) "
    "-> & ( dyn 'static + :: std :: error :: Error ) { self } } impl TolvaneAsDynError for dyn "
    "'static + :: std :: error :: Error + :: core :: marker :: Send + :: core :: marker :: Sync "
    "{ fn as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: error :: Error ) { self } } "
    "impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error + :: core :: marker :: "
    "Sync { fn as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: error :: Error ) { self "
    "} }";

// `Self :: V { name : source , .. }`, `Self ( _ , source , .. )` or
// `Self :: V { .. }` as a pattern; `Self { name : source }` or
// `Self ( source )` as an expression (`rest` false: the field is the only
// one). The source is bound at the mixed site, as `formatter` is, where no
// field's binding is seen.
void append_case(Writer& w, const ErrorCase& c, bool rest) {
  w.text(c.at->ident != none ? "Self :: $" : "Self", c.at->ident);
  const bool named = c.at->fields.kind == FieldsKind::Named || c.source == none;
  w.text(named ? "{" : "(");
  if (c.source == none) {
    w.text("..");
  } else {
    if (named) w.text("$ :", c.field->ident);
    for (u32 i = 0; !named && i < c.source; ++i) w.text("_ ,");
    w.text(rest ? "@source , .." : "@source");
  }
  w.close_group();
}

}  // namespace

bool impl_std_error(Parser& p, const Item& item, Writer& w) {
  Variant own_case;
  u32 count = 0;
  const Variant* variants = cases_of(p, item, own_case, count);
  Buf<ErrorCase> list;
  ErrorCase* cases = list.extend(count);
  if (cases == nullptr) return out_of_memory(p.problem);
  bool sources = false;
  for (u32 k = 0; k < count; ++k) {
    ErrorCase& c = cases[k];
    c = ErrorCase{variants + k, false, false, none, nullptr, {}};
    const Fields& fields = c.at->fields;
    if (!read_transparent(p, c.at->attrs, &fields, c.transparent)) return false;
    // Without a marked field, the first one named `source` is the source.
    u32 named = none;
    for (u32 i = 0; i < fields.list.count; ++i) {
      const Field& field = p.fields[fields.list.first + i];
      if (named == none && fields.kind == FieldsKind::Named &&
          p.tape.text(field.ident) == "source")
        named = i;
      for (u32 j = 0; j < field.attrs.count; ++j) {
        const Attribute& attr = p.attrs[field.attrs.first + j];
        u32 mark = 0;
        while (mark < 3 && !is_ident_path(p, attr, field_marks[mark].name)) ++mark;
        if (mark == 3) continue;
        const bool misplaced = mark == 0 ? fields.list.count != 1 : mark == 2 || c.transparent;
        const Text* misuse = attr.kind != MetaKind::Path ? field_marks[mark].with_arguments
                             : misplaced                 ? field_marks[mark].misplaced
                             : c.source != none && c.source != i ? &second_source_error
                                                                 : nullptr;
        if (misuse != nullptr) return error_spanned(p, attribute_range(p, attr), *misuse);
        c.source = i;
        c.from = c.from || mark == 0;
      }
    }
    if (c.source == none) c.source = named;
    if (c.transparent) c.source = 0;
    if (c.source == none) continue;
    c.field = &p.fields[fields.list.first + c.source];
    c.option = option_argument(p, c.field->ty);
    sources = true;
  }
  WhereClause own;
  if (!own_where_clause(item.generics, own)) return out_of_memory(p.problem);
  bool generic = false;
  for (u32 i = 0; i < item.generics.params.count; ++i)
    generic = generic || p.params[item.generics.params.first + i].kind == GenericParamKind::Type;
  if (sources) w.text(as_dyn_error);
  append_impl_header(w, p, item, ":: std :: error :: Error", nullptr);
  // With type parameters, Self must be Debug and Display whatever their
  // bounds, and a source that names one gets its bound here, not on the
  // type.
  append_where_clause(w, p, own, generic ? 1 : 0);
  if (generic) w.text("Self : :: core :: fmt :: Debug + :: core :: fmt :: Display ,");
  for (u32 k = 0; k < count; ++k) {
    const ErrorCase& c = cases[k];
    if (c.field == nullptr) continue;
    // What a source needs bounded to be one: an Option's argument, or the type.
    const Piece bounded = c.option.count > 0 ? c.option : c.field->ty;
    if (!names_param(p, bounded, item.generics)) continue;
    for (u32 i = 0; i < bounded.count; ++i)
      w.copy(i + 1 < bounded.count ? p.ref(bounded, i) : TreeRef::alone(p.index(bounded, i)));
    w.text(": :: std :: error :: Error + 'static ,");
  }
  if (sources) {
    w.text(
        "{ fn source ( & self ) -> :: core :: option :: Option < & ( dyn 'static + :: std :: "
        "error :: Error ) > { match self {");
    for (u32 k = 0; k < count; ++k) {
      const ErrorCase& c = cases[k];
      append_case(w, c, true);
      // What source() returns for the case. The expression on the field is
      // at the field's type, where the compiler then reports a source that
      // is no error.
      if (c.field == nullptr) {
        w.text("=> :: core :: option :: Option :: None ,");
        continue;
      }
      const Span at = p.tape[p.index(c.field->ty, 0)].span;
      const Span binding = w.located_resolved(at, Span::mixed_site());
      const bool option = !c.transparent && c.option.count > 0;
      w.text(c.transparent ? "=> :: std :: error :: Error :: source ("
             : option      ? "=> :: core :: option :: Option :: map ( :: core :: option :: Option "
                             ":: as_ref ("
                           : "=> :: core :: option :: Option :: Some (");
      if (option) {
        w.ident("source", binding);
        w.text(") , | @source |");
      }
      w.ident("source", binding);
      w.text(". as_dyn_error ( ) )", at);
      w.text(",");
    }
  }
  w.text(sources ? "} } }" : "{ }");
  // `impl ... From < TYPE > for NAME ... { fn from ( source : TYPE ) -> Self
  // { Self :: V ( source ) } }`
  for (u32 k = 0; k < count; ++k) {
    const ErrorCase& c = cases[k];
    if (!c.from) continue;
    append_impl_header(w, p, item, ":: core :: convert :: From", &c.field->ty);
    append_where_clause(w, p, own);
    w.text("{ fn from ( @source :");
    w.copy(p, c.field->ty);
    w.text(") -> Self {");
    append_case(w, c, false);
    w.text("} }");
  }
  return true;
}

bool read_transparent(Parser& p, Slice attrs, const Fields* fields, bool& transparent) {
  transparent = false;
  for (u32 i = 0; i < attrs.count; ++i) {
    const Attribute& attr = p.attrs[attrs.first + i];
    if (!is_ident_path(p, attr, "error")) continue;
    // `#[error(transparent)]`, exactly, on one field.
    const Token* args = attr.kind == MetaKind::List ? &p.tape[attr.args] : nullptr;
    const Text* misuse =
        args == nullptr || args->delimiter != Delimiter::Parenthesis ||
                args->end != attr.args + 2 || p.tape[attr.args + 1].kind != Kind::Ident ||
                !(p.tape.text(attr.args + 1) == "transparent")
            ? &error_attribute_error
        : fields == nullptr || fields->list.count != 1 ? &transparent_fields_error
                                                       : nullptr;
    if (misuse != nullptr) return error_spanned(p, attribute_range(p, attr), *misuse);
    transparent = true;
  }
  const Attribute* message = transparent ? find_attribute(p, attrs, "tolvane") : nullptr;
  if (message == nullptr) return true;
  // A message that cannot be read fails as it does without transparent.
  String value;
  u32 literal = none;
  return read_explicit(p, *message, literal, value) &&
         error_spanned(p, attribute_range(p, *message), transparent_message_error);
}

}  // namespace tolvane
