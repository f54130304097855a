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
  Case at;
  bool transparent = false;
  bool from = false;
  u32 source = none;  // index in `at.fields`
};

// Case `k` of the item (the struct, or its k-th variant), read and checked.
bool read_case(Parser& p, const Item& item, u32 k, ErrorCase& c) {
  c.at = case_at(p, item, k);
  if (!read_transparent(p, c.at.attrs, c.at.fields, c.transparent)) return false;
  const Slice fields = c.at.fields->list;
  for (u32 i = 0; i < fields.count; ++i) {
    const Slice field_attrs = p.fields[fields.first + i].attrs;
    for (u32 j = 0; j < field_attrs.count; ++j) {
      const Attribute& attr = p.attrs[field_attrs.first + j];
      const bool from = is_ident_path(p, attr, "from");
      const bool marks = from || is_ident_path(p, attr, "source");
      const Text* misuse = is_ident_path(p, attr, "backtrace")   ? &backtrace_error
                           : !marks                              ? nullptr
                           : attr.kind != MetaKind::Path && from ? &from_arguments_error
                           : attr.kind != MetaKind::Path         ? &source_arguments_error
                           : from && fields.count != 1           ? &from_alone_error
                           : !from && c.transparent              ? &transparent_source_error
                           : c.source != none && c.source != i   ? &second_source_error
                                                                 : nullptr;
      if (misuse != nullptr) return error_spanned(p, attribute_range(p, attr), *misuse);
      if (marks) c.source = i;
      c.from = c.from || from;
    }
  }
  // Else a field named `source` is the source.
  for (u32 i = 0; c.source == none && c.at.fields->kind == FieldsKind::Named && i < fields.count;
       ++i)
    if (p.tape.text(p.fields[fields.first + i].ident) == "source") c.source = i;
  if (c.transparent) c.source = 0;
  return true;
}

const Field& source_field(const Parser& p, const ErrorCase& c) {
  return p.fields[c.at.fields->list.first + c.source];
}

// The argument of a type written `... Option < T >` (the last segment
// `Option` with one type argument), as a part of the type's piece; empty
// for any other type.
Piece option_argument(const Parser& p, const Piece& ty) {
  u32 depth = 0;
  u32 open = 0;
  for (u32 k = 0; k < ty.count; ++k) {
    const Token& t = p.tape[p.index(ty, k)];
    if (t.kind != Kind::Punct) continue;
    if (t.ch == '<' && depth++ == 0) {
      if (k == 0 || !(p.tape.text(p.index(ty, k - 1)) == "Option")) return {};
      open = k;
    } else if (t.ch == '>' && !(k > 0 && p.tape[p.index(ty, k - 1)].ch == '-')) {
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
void append_case(Writer& w, const Parser& p, const ErrorCase& c, bool rest) {
  if (c.at.variant != none)
    w.text("Self :: $", c.at.variant);
  else
    w.text("Self");
  const bool named = c.at.fields->kind == FieldsKind::Named || c.source == none;
  w.text(named ? "{" : "(");
  if (c.source != none) {
    if (named) w.text("$ :", source_field(p, c).ident);
    for (u32 i = 0; !named && i < c.source; ++i) w.text("_ ,");
    w.text(rest ? "@source ," : "@source");
  }
  if (rest) w.text("..");
  w.close_group();
}

// What source() returns for a case. The expression on the field is at the
// field's type, where the compiler then reports a source that is no error.
void append_source(Writer& w, const Parser& p, const ErrorCase& c) {
  if (c.source == none) return w.text(":: core :: option :: Option :: None");
  const Piece ty = source_field(p, c).ty;
  const Span at = p.tape[p.index(ty, 0)].span;
  const Span binding = w.located_resolved(at, Span::mixed_site());
  if (c.transparent) {
    w.text(":: std :: error :: Error :: source (");
  } else if (option_argument(p, ty).count > 0) {
    w.text(":: core :: option :: Option :: map ( :: core :: option :: Option :: as_ref (");
    w.ident("source", binding);
    w.text(") , | @source |");
  } else {
    w.text(":: core :: option :: Option :: Some (");
  }
  w.ident("source", binding);
  w.text(". as_dyn_error ( ) )", at);
}

bool impl_std_error(Parser& p, const Item& item, Writer& w) {
  Buf<ErrorCase> cases;
  bool sources = false;
  for (u32 k = 0; k < case_count(item); ++k) {
    ErrorCase c;
    if (!read_case(p, item, k, c)) return false;
    if (!cases.push(c)) return out_of_memory(p.problem);
    sources = sources || c.source != none;
  }
  WhereClause own;
  Buf<u32> params;
  if (!own_where_clause(item.generics, own) || !type_params_of(p, item.generics, params))
    return out_of_memory(p.problem);
  if (sources) w.text(as_dyn_error);
  append_impl_header(w, p, item, ":: std :: error :: Error", nullptr);
  // With type parameters, Self must be Debug and Display whatever their
  // bounds, and a source that names one gets its bound here, not on the
  // type.
  append_where_clause(w, p, own, params.empty() ? 0 : 1);
  if (!params.empty()) w.text("Self : :: core :: fmt :: Debug + :: core :: fmt :: Display ,");
  for (u32 k = 0; k < cases.size(); ++k) {
    if (cases[k].source == none) continue;
    // What a source needs bounded to be one: an Option's argument, or the type.
    const Piece ty = source_field(p, cases[k]).ty;
    const Piece argument = option_argument(p, ty);
    const Piece bounded = argument.count > 0 ? argument : ty;
    if (!names_param(p, bounded, item.generics)) continue;
    for (u32 i = 0; i + 1 < bounded.count; ++i) w.copy(p.ref(bounded, i));
    w.text("$ : :: std :: error :: Error + 'static ,",
           TreeRef::alone(p.index(bounded, bounded.count - 1)));
  }
  if (sources) {
    w.text(
        "{ fn source ( & self ) -> :: core :: option :: Option < & ( dyn 'static + :: std :: "
        "error :: Error ) > { match self {");
    for (u32 k = 0; k < cases.size(); ++k) {
      append_case(w, p, cases[k], true);
      w.text("=>");
      append_source(w, p, cases[k]);
      w.text(",");
    }
  }
  w.text(sources ? "} } }" : "{ }");
  // `impl ... From < TYPE > for NAME ... { fn from ( source : TYPE ) -> Self
  // { Self :: V ( source ) } }`
  for (u32 k = 0; k < cases.size(); ++k) {
    if (!cases[k].from) continue;
    const Piece ty = source_field(p, cases[k]).ty;
    append_impl_header(w, p, item, ":: core :: convert :: From", &ty);
    append_where_clause(w, p, own);
    w.text("{ fn from ( @source :");
    w.copy(p, ty);
    w.text(") -> Self {");
    append_case(w, p, cases[k], false);
    w.text("} }");
  }
  return true;
}

}  // namespace

bool read_transparent(Parser& p, Slice attrs, const Fields* fields, bool& transparent) {
  transparent = false;
  for (u32 i = 0; i < attrs.count; ++i) {
    const Attribute& attr = p.attrs[attrs.first + i];
    if (!is_ident_path(p, attr, "error")) continue;
    const SpanRange at = attribute_range(p, attr);
    // `#[error(transparent)]`, exactly.
    const Token* args = attr.kind == MetaKind::List ? &p.tape[attr.args] : nullptr;
    if (args == nullptr || args->delimiter != Delimiter::Parenthesis ||
        args->end != attr.args + 2 || p.tape[attr.args + 1].kind != Kind::Ident ||
        !(p.tape.text(attr.args + 1) == "transparent"))
      return error_spanned(p, at, error_attribute_error);
    if (fields == nullptr || fields->list.count != 1)
      return error_spanned(p, at, transparent_fields_error);
    transparent = true;
  }
  const Attribute* message = transparent ? find_attribute(p, attrs, "tolvane") : nullptr;
  if (message == nullptr) return true;
  // A message that cannot be read fails as it does without transparent.
  Messages m;
  Display display;
  if (!AttrsHelper{}.display(p, attrs, m, display)) return false;
  return error_spanned(p, attribute_range(p, *message), transparent_message_error);
}

bool derive_std_error(Parser& p, const Item& item, Writer& w) {
  return wrapped(p, item, w, impl_std_error);
}

}  // namespace tolvane
