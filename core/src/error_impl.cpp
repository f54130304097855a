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
struct Case {
  const Fields* fields = nullptr;
  u32 variant = none;  // the variant's identifier; `none` for a struct
  bool transparent = false;
  bool from = false;
  u32 source = none;   // index in `fields`
};

// `#[error(transparent)]`, exactly.
bool is_transparent(const Parser& p, const Attribute& attr) {
  if (attr.kind != MetaKind::List) return false;
  const Token& group = p.tape[attr.args];
  const u32 only = attr.args + 1;
  return group.delimiter == Delimiter::Parenthesis && group.end == only + 1 &&
         p.tape[only].kind == Kind::Ident && p.tape.text(only) == "transparent";
}

bool read_case(Parser& p, Slice attrs, const Fields& fields, Case& c) {
  c.fields = &fields;
  if (!read_transparent(p, attrs, &fields, c.transparent)) return false;
  for (u32 i = 0; i < fields.list.count; ++i) {
    const Slice field_attrs = p.fields[fields.list.first + i].attrs;
    for (u32 k = 0; k < field_attrs.count; ++k) {
      const Attribute& attr = p.attrs[field_attrs.first + k];
      const SpanRange at = attribute_range(p, attr);
      if (is_ident_path(p, attr, "backtrace")) return error_spanned(p, at, backtrace_error);
      const bool from = is_ident_path(p, attr, "from");
      if (!from && !is_ident_path(p, attr, "source")) continue;
      if (attr.kind != MetaKind::Path)
        return error_spanned(p, at, from ? Text(from_arguments_error) : Text(source_arguments_error));
      if (from && fields.list.count != 1) return error_spanned(p, at, from_alone_error);
      if (!from && c.transparent) return error_spanned(p, at, transparent_source_error);
      if (c.source != none && c.source != i) return error_spanned(p, at, second_source_error);
      c.source = i;
      c.from = c.from || from;
    }
  }
  if (c.transparent) c.source = 0;
  if (c.source == none && fields.kind == FieldsKind::Named)
    for (u32 i = 0; i < fields.list.count && c.source == none; ++i)
      if (p.tape.text(p.fields[fields.list.first + i].ident) == "source") c.source = i;
  return true;
}

const Field& source_field(const Parser& p, const Case& c) {
  return p.fields[c.fields->list.first + c.source];
}

// The argument of a type written `... Option < T >` (the last segment
// `Option` with one type argument), as a part of the type's piece; empty
// for any other type.
Piece option_argument(const Parser& p, const Piece& ty) {
  u32 depth = 0;
  u32 open = none;
  for (u32 k = 0; k < ty.count; ++k) {
    const Token& t = p.tape[p.index(ty, k)];
    if (t.kind != Kind::Punct) continue;
    const bool arrow = k > 0 && t.ch == '>' && p.tape[p.index(ty, k - 1)].ch == '-';
    if (t.ch == '<' && depth++ == 0) {
      if (open != none || k == 0 || !(p.tape.text(p.index(ty, k - 1)) == "Option")) return {};
      open = k;
    } else if (t.ch == '>' && !arrow) {
      if (depth == 0 || (--depth == 0 && k + 1 != ty.count)) return {};
    } else if (t.ch == ',' && depth == 1) {
      return {};
    }
  }
  if (open == none || depth != 0 || open + 2 >= ty.count) return {};
  return Piece{ty.first + open + 1, ty.count - open - 2};
}

// Whether an identifier anywhere in the piece is the name of one of
// `params` (type parameters, indices of Parser::params).
bool names_param(const Parser& p, const Piece& piece, const Buf<u32>& params) {
  for (u32 k = 0; k < piece.count; ++k) {
    const u32 first = p.index(piece, k);
    const u32 last = p.tape[first].kind == Kind::Group ? p.tape[first].end : first;
    for (u32 i = first; i <= last; ++i) {
      if (p.tape[i].kind != Kind::Ident) continue;
      for (u32 j = 0; j < params.size(); ++j)
        if (p.tape.text(i) == p.tape.text(p.params[params[j]].ident)) return true;
    }
  }
  return false;
}

// What a source needs bounded to be one: the type, or an Option's argument.
Piece bounded_source(const Parser& p, const Case& c) {
  const Piece ty = source_field(p, c).ty;
  const Piece argument = option_argument(p, ty);
  return argument.count > 0 ? argument : ty;
}

// A private trait that makes every kind of source a `& dyn Error`: a sized
// error, a `dyn Error` with any of the auto traits a box of one names, and
// through autoderef their boxes and whatever derefs to them. A trait of the
// user's cannot be named from here, so each derive with a source has its own.
void append_as_dyn_error(Writer& w) {
  constexpr Text method =
      "{ fn as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: error :: Error ) { self } }";
  constexpr Text markers[] = {"", "+ :: core :: marker :: Send",
                              "+ :: core :: marker :: Send + :: core :: marker :: Sync",
                              "+ :: core :: marker :: Sync"};
  w.text(
      "trait TolvaneAsDynError { fn as_dyn_error ( & self ) -> & ( dyn 'static + :: std :: "
      "error :: Error ) ; } impl < T : :: std :: error :: Error + 'static > TolvaneAsDynError "
      "for T");
  w.text(method);
  for (Text marker : markers) {
    w.text("impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error");
    w.text(marker);
    w.text(method);
  }
}

// `Self { FIELD : source , .. }` or `Self :: V { .. }`: the source bound at
// the mixed site, as `formatter` is, where no field's binding is seen.
void append_pattern(Writer& w, const Parser& p, const Case& c) {
  w.text("Self");
  if (c.variant != none) {
    w.text("::");
    w.copy(c.variant);
  }
  w.text("{");
  if (c.source != none) {
    append_member(w, p, *c.fields, c.source);
    w.text(":");
    w.ident("source", Span::mixed_site());
    w.text(",");
  }
  w.text(".. }");
}

// What source() returns for a case. The expression on the field is at the
// field's type, where the compiler then reports a source that is no error.
void append_source(Writer& w, const Parser& p, const Case& c) {
  if (c.source == none) return w.text(":: core :: option :: Option :: None");
  const Piece ty = source_field(p, c).ty;
  const Span at = p.tape[p.index(ty, 0)].span;
  const Span binding = w.located_resolved(at, Span::mixed_site());
  if (c.transparent) {
    w.text(":: std :: error :: Error :: source (");
  } else if (option_argument(p, ty).count > 0) {
    w.text(":: core :: option :: Option :: map ( :: core :: option :: Option :: as_ref (");
    w.ident("source", binding);
    w.text(") , |");
    w.ident("source", Span::mixed_site());
    w.text("|");
  } else {
    w.text(":: core :: option :: Option :: Some (");
  }
  w.ident("source", binding);
  w.text(". as_dyn_error ( ) )", at);
}

// `impl ... From < TYPE > for NAME ... { fn from ( source : TYPE ) -> Self {
// Self :: V { FIELD : source } } }`
void append_from(Writer& w, const Parser& p, const Item& item, const WhereClause& own,
                 const Case& c) {
  const Piece ty = source_field(p, c).ty;
  append_impl_header(w, p, item, ":: core :: convert :: From", &ty);
  append_where_clause(w, p, own);
  w.text("{ fn from (");
  w.ident("source", Span::mixed_site());
  w.text(":");
  w.copy(p, ty);
  w.text(") -> Self { Self");
  if (c.variant != none) {
    w.text("::");
    w.copy(c.variant);
  }
  w.text("{");
  append_member(w, p, *c.fields, c.source);
  w.text(":");
  w.ident("source", Span::mixed_site());
  w.text("} } }");
}

bool impl_std_error(Parser& p, const Item& item, Writer& w) {
  Buf<Case> cases;
  if (item.kind == ItemKind::Struct) {
    Case c;
    if (!read_case(p, item.attrs, item.fields, c)) return false;
    if (!cases.push(c)) return out_of_memory(p.problem);
  } else {
    bool transparent = false;
    if (!read_transparent(p, item.attrs, nullptr, transparent)) return false;
    for (u32 i = 0; i < item.variants.count; ++i) {
      const Variant& variant = p.variants[item.variants.first + i];
      Case c;
      c.variant = variant.ident;
      if (!read_case(p, variant.attrs, variant.fields, c)) return false;
      if (!cases.push(c)) return out_of_memory(p.problem);
    }
  }
  Buf<u32> params;
  WhereClause own;
  if (!type_params_of(p, item.generics, params) || !own_where_clause(item.generics, own))
    return out_of_memory(p.problem);
  bool sources = false;
  for (u32 i = 0; i < cases.size(); ++i) sources = sources || cases[i].source != none;
  if (sources) append_as_dyn_error(w);
  append_impl_header(w, p, item, ":: std :: error :: Error", nullptr);
  // With type parameters, Self must be Debug and Display whatever their
  // bounds, and a source that names one gets its bound here, not on the
  // type; without, there is nothing to add.
  append_where_clause(w, p, own, params.empty() ? 0 : 1);
  if (!params.empty()) w.text("Self : :: core :: fmt :: Debug + :: core :: fmt :: Display ,");
  for (u32 i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.source == none) continue;
    const Piece bounded = bounded_source(p, c);
    if (!names_param(p, bounded, params)) continue;
    for (u32 k = 0; k + 1 < bounded.count; ++k) w.copy(p.ref(bounded, k));
    w.copy(TreeRef::alone(p.index(bounded, bounded.count - 1)));
    w.text(": :: std :: error :: Error + 'static ,");
  }
  w.text("{");
  if (sources) {
    w.text(
        "fn source ( & self ) -> :: core :: option :: Option < & ( dyn 'static + :: std :: "
        "error :: Error ) > { match self {");
    for (u32 i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      append_pattern(w, p, c);
      w.text("=>");
      append_source(w, p, c);
      w.text(",");
    }
    w.text("} }");
  }
  w.text("}");
  for (u32 i = 0; i < cases.size(); ++i)
    if (cases[i].from) append_from(w, p, item, own, cases[i]);
  return true;
}

}  // namespace

bool read_transparent(Parser& p, Slice attrs, const Fields* fields, bool& transparent) {
  transparent = false;
  for (u32 i = 0; i < attrs.count; ++i) {
    const Attribute& attr = p.attrs[attrs.first + i];
    if (!is_ident_path(p, attr, "error")) continue;
    const SpanRange at = attribute_range(p, attr);
    if (!is_transparent(p, attr)) return error_spanned(p, at, error_attribute_error);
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
