// The derive: the wrapper, the struct and enum implementations, the impl
// header with its generics, and the compile-error form of an error.
#include "derive.hpp"

#include "error_impl.hpp"
#include "where_clause.hpp"

namespace tolvane {
namespace {

void copy_or_make(Writer& w, u32 token, char ch) {
  if (token != none)
    w.copy(token);
  else
    w.punct(ch, Spacing::Alone, Span::call_site());
}

// What one parameter contributes to a generics list.
enum class Rendering : u8 { Impl, Ty };

void append_param(Writer& w, const Parser& p, const GenericParam& param, Rendering rendering) {
  if (rendering == Rendering::Ty) {
    w.copy(p, param.name);
    return;
  }
  w.copy(p, param.attrs);
  if (param.const_token != none) w.copy(param.const_token);
  w.copy(p, param.name);
  if (param.kind == GenericParamKind::Const) {
    copy_or_make(w, param.colon, ':');
    w.copy(p, param.ty);
  } else if (param.bounds.count > 0) {
    copy_or_make(w, param.colon, ':');
    w.copy(p, param.bounds);
  }
}

// Lifetimes first, then types and consts in their order, each with the comma
// written after it; a comma is made only where a lifetime that had none
// comes to stand before a type or const.
void append_generics(Writer& w, const Parser& p, const Generics& generics, Rendering rendering) {
  if (generics.params.count == 0) return;
  copy_or_make(w, generics.lt, '<');
  bool separated = true;
  for (u32 i = 0; i < generics.params.count; ++i) {
    const GenericParam& param = p.params[generics.params.first + i];
    if (param.kind != GenericParamKind::Lifetime) continue;
    append_param(w, p, param, rendering);
    if (param.comma != none) w.copy(param.comma);
    separated = param.comma != none;
  }
  for (u32 i = 0; i < generics.params.count; ++i) {
    const GenericParam& param = p.params[generics.params.first + i];
    if (param.kind == GenericParamKind::Lifetime) continue;
    if (!separated) w.punct(',', Spacing::Alone, Span::call_site());
    separated = true;
    append_param(w, p, param, rendering);
    if (param.comma != none) w.copy(param.comma);
  }
  copy_or_make(w, generics.gt, '>');
}

// `_N` at the call site: no span a derive can give on stable Rust keeps a
// user's `const _0` out of the pattern (a mixed-site name finds constants as
// a call-site one does).
void append_positional_name(Writer& w, u32 index) {
  char name[16];
  u32 k = sizeof name;
  do {
    name[--k] = static_cast<char>('0' + index % 10);
    index /= 10;
  } while (index != 0);
  name[--k] = '_';
  w.ident(Text(name + k, sizeof name - k), Span::call_site());
}

// `Self { a , b }`, `Self ( _0 , _1 )` or `_`.
void binding_pattern(Writer& w, const Parser& p, const Fields& fields) {
  switch (fields.kind) {
    case FieldsKind::Named: w.text("Self {"); break;
    case FieldsKind::Unnamed: w.text("Self ("); break;
    case FieldsKind::Unit: w.text("_"); return;
  }
  field_bindings(w, p, fields);
  w.close_group();
}

// The message of a struct or a variant with `fields`: its one field's own
// Display when it is transparent (`present` then too), else what its
// attributes say.
bool read_message(Parser& p, const AttrsHelper& reader, Slice attrs, const Fields& fields,
                  Messages& m, Display& display) {
  if (!read_transparent(p, attrs, &fields, display.transparent)) return false;
  display.present = display.transparent;
  return display.transparent || reader.display(p, attrs, m, display);
}

// The write call of a message where `fields` are bound; for a transparent
// one, `:: core :: fmt :: Display :: fmt ( BINDING , formatter )`, its one
// field's Display with the formatter handed on.
void append_message(Writer& w, const Parser& p, const Fields& fields, const Messages& m,
                    const Display& display) {
  if (!display.transparent) return append_write_call(w, p, fields, m, display);
  w.text(":: core :: fmt :: Display :: fmt (");
  field_bindings(w, p, fields);
  w.text(",");
  append_formatter(w);
  w.text(")");
}

// `Self :: V { a , b } => { WRITES } ,`, `Self :: V ( _0 ) => { WRITES } ,`
// or `Self :: V => { WRITES } ,`. The enum's message comes first when the
// enum asks for that prefix.
void append_arm(Writer& w, const Parser& p, const Variant& variant, const Messages& m,
                const Display* prefix, const Display& display) {
  w.text("Self ::");
  w.copy(variant.ident);
  switch (variant.fields.kind) {
    case FieldsKind::Named: w.text("{"); break;
    case FieldsKind::Unnamed: w.text("("); break;
    case FieldsKind::Unit: break;
  }
  if (variant.fields.kind != FieldsKind::Unit) {
    field_bindings(w, p, variant.fields);
    w.close_group();
  }
  w.text("=> {");
  if (prefix != nullptr) {
    append_write_call(w, p, variant.fields, m, *prefix);
    w.text("? ; :: core :: write ! (");
    append_formatter(w);
    w.text(", \": \" ) ? ;");
  }
  append_message(w, p, variant.fields, m, display);
  w.text("} ,");
}

bool display_impl(Parser& p, const Item& item, Writer& w) {
  return item.kind == ItemKind::Struct ? impl_struct(p, item, w) : impl_enum(p, item, w);
}

}  // namespace

void field_bindings(Writer& w, const Parser& p, const Fields& fields) {
  for (u32 i = 0; i < fields.list.count; ++i) {
    if (i > 0) w.punct(',', Spacing::Alone, Span::call_site());
    if (fields.kind == FieldsKind::Named)
      w.copy(p.fields[fields.list.first + i].ident);
    else
      append_positional_name(w, i);
  }
}

void append_impl_generics(Writer& w, const Parser& p, const Generics& generics) {
  append_generics(w, p, generics, Rendering::Impl);
}

void append_ty_generics(Writer& w, const Parser& p, const Generics& generics) {
  append_generics(w, p, generics, Rendering::Ty);
}

void append_impl_header(Writer& w, const Parser& p, const Item& item, Text trait,
                        const Piece* argument) {
  w.text("impl");
  append_impl_generics(w, p, item.generics);
  w.text(trait);
  if (argument != nullptr) {
    w.text("<");
    w.copy(p, *argument);
    w.text(">");
  }
  w.text("for");
  w.copy(item.ident);
  append_ty_generics(w, p, item.generics);
}

void open_display_impl(Writer& w, const Parser& p, const Item& item) {
  WhereClause where;
  if (!generate_where_clause(p, item.generics, where)) return w.out_of_memory();
  append_impl_header(w, p, item, ":: core :: fmt :: Display", nullptr);
  append_where_clause(w, p, where);
  w.text("{ fn fmt ( & self ,");
  append_formatter(w);
  w.text(": & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result {");
}

void close_display_impl(Writer& w) { w.text("} }"); }

bool impl_struct(Parser& p, const Item& item, Writer& w) {
  const AttrsHelper reader = AttrsHelper::make(p, item.attrs);
  Messages m;
  Display display;
  if (!read_message(p, reader, item.attrs, item.fields, m, display)) return false;
  if (!display.present) return true;
  open_display_impl(w, p, item);
  w.text("# [ allow ( unused_variables , unused_assignments ) ] let");
  binding_pattern(w, p, item.fields);
  w.text("= self ;");
  append_message(w, p, item.fields, m, display);
  close_display_impl(w);
  return true;
}

bool impl_enum(Parser& p, const Item& item, Writer& w) {
  const AttrsHelper reader = AttrsHelper::make(p, item.attrs);
  Messages m;
  // Every variant's message is read first, in order, so the first failure
  // wins; the enum's own message is read at the first variant. A
  // transparent variant's message is its field's Display.
  Display prefix;
  Buf<Display> displays;
  bool any = false;
  for (u32 i = 0; i < item.variants.count; ++i) {
    if (reader.prefix_enum_doc_attributes && i == 0) {
      if (!reader.display(p, item.attrs, m, prefix)) return false;
      if (!prefix.present) return fail(p.problem, missing_enum_doc_failure, item.range);
    }
    const Variant& variant = p.variants[item.variants.first + i];
    Display display;
    if (!read_message(p, reader, variant.attrs, variant.fields, m, display)) return false;
    if (!displays.push(display)) return out_of_memory(p.problem);
    any = any || display.present;
  }
  if (item.variants.count > 0 && !any) return error_spanned(p, item.range, missing_docs_error);
  for (u32 i = 0; i < item.variants.count; ++i)
    if (!displays[i].present)
      return error_spanned(p, p.variants[item.variants.first + i].range, missing_variant_doc_error);
  open_display_impl(w, p, item);
  if (item.variants.count == 0) {
    w.text(":: core :: unreachable ! (");
    w.string_literal(empty_enum_message, Span::call_site());
    w.text(")");
  } else {
    w.text("# [ allow ( unused_variables , unused_assignments ) ] match self {");
    for (u32 i = 0; i < item.variants.count; ++i)
      append_arm(w, p, p.variants[item.variants.first + i], m,
                 reader.prefix_enum_doc_attributes ? &prefix : nullptr, displays[i]);
    w.text("}");
  }
  close_display_impl(w);
  return true;
}

bool wrapped(Parser& p, const Item& item, Writer& w, Derive impl) {
  if (item.kind == ItemKind::Union) return error_spanned(p, item.range, union_error);
  // An enum itself is never transparent; a struct's #[error] is its impl's to read.
  bool transparent = false;
  if (item.kind == ItemKind::Enum && !read_transparent(p, item.attrs, nullptr, transparent))
    return false;
  w.text(
      "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
      "single_use_lifetimes ) ] const _ : ( ) = {");
  if (!impl(p, item, w)) return false;
  w.text("} ;");
  return true;
}

bool derive(Parser& p, const Item& item, Writer& w) { return wrapped(p, item, w, display_impl); }

void append_compile_error(Writer& w, const Problem& error) {
  w.text(":: core :: compile_error !", error.range.first);
  w.open_group(Delimiter::Brace, error.range.last);
  w.string_literal(error.message.text(), error.range.last);
  w.close_group();
}

}  // namespace tolvane
