// The derive: the wrapper, the Display implementation of a struct or an
// enum, and the impl header with its generics.
#include "derive.hpp"

#include "error_impl.hpp"
#include "where_clause.hpp"

namespace tolvane {
namespace {

void copy_or_make(Writer& w, u32 token, const char* made) {
  if (token != none)
    w.copy(token);
  else
    w.text(made);
}

// Lifetimes first, then types and consts in their order, each with the comma
// written after it; a comma is made only where a lifetime that had none
// comes to stand before a type or const. For the type (`impl` false), only
// the names.
void append_generics(Writer& w, const Parser& p, const Generics& generics, bool impl) {
  if (generics.params.count == 0) return;
  copy_or_make(w, generics.lt, "<");
  bool separated = true;
  for (u32 pass = 0; pass < 2; ++pass) {
    for (u32 i = 0; i < generics.params.count; ++i) {
      const GenericParam& param = p.params[generics.params.first + i];
      if ((param.kind == GenericParamKind::Lifetime) != (pass == 0)) continue;
      if (!separated) w.text(",");
      if (impl) {
        w.copy(p, param.attrs);
        if (param.const_token != none) w.copy(param.const_token);
      }
      w.copy(p, param.name);
      if (impl && (param.kind == GenericParamKind::Const || param.bounds.count > 0)) {
        copy_or_make(w, param.colon, ":");
        if (param.kind == GenericParamKind::Const)
          w.copy(p, param.ty);
        else
          w.copy(p, param.bounds);
      }
      if (param.comma != none) w.copy(param.comma);
      separated = pass == 1 || param.comma != none;
    }
  }
  copy_or_make(w, generics.gt, ">");
}

// The names a pattern binds the fields to, separated by `,`: each named
// field under its own identifier, the positional field N under `_N` at the
// call site (no span a derive can give on stable Rust keeps a user's
// `const _0` out of the pattern: a mixed-site name finds constants as a
// call-site one does).
void field_bindings(Writer& w, const Parser& p, const Fields& fields) {
  for (u32 i = 0; i < fields.list.count; ++i) {
    if (i > 0) w.text(",");
    if (fields.kind == FieldsKind::Named) {
      w.copy(p.fields[fields.list.first + i].ident);
      continue;
    }
    char name[16];
    u32 k = sizeof name;
    u32 index = i;
    do {
      name[--k] = static_cast<char>('0' + index % 10);
      index /= 10;
    } while (index != 0);
    name[--k] = '_';
    w.ident(Text(name + k, sizeof name - k), Span::call_site());
  }
}

// The Display implementation of a struct (nothing when it has no message) or
// an enum (one match arm per variant). Every message is read first, in
// order, so the first failure wins; an enum's own message is read at the
// first variant. A transparent case's message is its field's Display,
// `:: core :: fmt :: Display :: fmt ( BINDING , formatter )`.
bool impl_display(Parser& p, const Item& item, Writer& w) {
  const AttrsHelper reader = AttrsHelper::make(p, item.attrs);
  const bool is_enum = item.kind == ItemKind::Enum;
  const bool prefixed = is_enum && reader.prefix_enum_doc_attributes;
  Variant own;
  u32 count = 0;
  const Variant* cases = cases_of(p, item, own, count);
  Messages m;
  Display prefix;
  Buf<Display> list;
  Display* displays = list.extend(count);
  if (displays == nullptr) return out_of_memory(p.problem);
  if (prefixed && count > 0) {
    if (!reader.display(p, item.attrs, m, prefix)) return false;
    if (!prefix.present) return fail(p.problem, missing_enum_doc_failure, item.range);
  }
  bool any = false;
  for (u32 k = 0; k < count; ++k) {
    const Variant& c = cases[k];
    Display& display = displays[k];
    display = Display{};
    if (!read_transparent(p, c.attrs, &c.fields, display.transparent)) return false;
    display.present = display.transparent;
    if (!display.transparent && !reader.display(p, c.attrs, m, display)) return false;
    any = any || display.present;
  }
  // An enum needs a message on every variant, and without any the error is
  // the enum's.
  if (!is_enum && !any) return true;
  for (u32 k = 0; k < count; ++k)
    if (!displays[k].present)
      return error_spanned(p, any ? cases[k].range : item.range,
                           any ? missing_variant_doc_error : missing_docs_error);
  WhereClause where;
  if (!generate_where_clause(p, item.generics, where)) return out_of_memory(p.problem);
  append_impl_header(w, p, item, ":: core :: fmt :: Display", nullptr);
  append_where_clause(w, p, where);
  w.text(
      "{ fn fmt ( & self , @formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: "
      "Result {");
  w.text(count == 0 ? ":: core :: unreachable ! ( \"empty enums cannot be instantiated and thus "
                      "cannot be printed\" )"
         : is_enum  ? "# [ allow ( unused_variables , unused_assignments ) ] match self {"
                    : "# [ allow ( unused_variables , unused_assignments ) ] let");
  for (u32 k = 0; k < count; ++k) {
    // `Self { a , b }`, `Self ( _0 , _1 )` or `_` for a struct;
    // `Self :: V { a , b }`, `Self :: V ( _0 )` or `Self :: V` for a variant.
    const Fields& fields = cases[k].fields;
    const Display& display = displays[k];
    if (is_enum)
      w.text("Self :: $", cases[k].ident);
    else
      w.text(fields.kind == FieldsKind::Unit ? "_" : "Self");
    if (fields.kind != FieldsKind::Unit) {
      w.text(fields.kind == FieldsKind::Named ? "{" : "(");
      field_bindings(w, p, fields);
      w.close_group();
    }
    w.text(is_enum ? "=> {" : "= self ;");
    if (prefixed) {
      append_write_call(w, p, fields, m, prefix);
      w.text("? ; :: core :: write ! ( @formatter , \": \" ) ? ;");
    }
    if (display.transparent) {
      w.text(":: core :: fmt :: Display :: fmt (");
      field_bindings(w, p, fields);
      w.text(", @formatter )");
    } else {
      append_write_call(w, p, fields, m, display);
    }
    if (is_enum) w.text("} ,");
  }
  w.text(is_enum && count > 0 ? "} } }" : "} }");
  return true;
}

}  // namespace

const Variant* cases_of(const Parser& p, const Item& item, Variant& own, u32& count) {
  if (item.kind == ItemKind::Enum) {
    count = item.variants.count;
    return p.variants.data() + item.variants.first;
  }
  own.attrs = item.attrs;
  own.fields = item.fields;
  own.range = item.range;
  count = 1;
  return &own;
}

void append_impl_header(Writer& w, const Parser& p, const Item& item, const char* trait,
                        const Piece* argument) {
  w.text("impl");
  append_generics(w, p, item.generics, true);
  w.text(trait);
  if (argument != nullptr) {
    w.text("<");
    w.copy(p, *argument);
    w.text(">");
  }
  w.text("for $", item.ident);
  append_generics(w, p, item.generics, false);
}

bool derive(Parser& p, const Item& item, Writer& w, bool error) {
  if (item.kind == ItemKind::Union) return error_spanned(p, item.range, union_error);
  // An enum itself is never transparent; a struct's #[error] is its impl's to read.
  bool transparent = false;
  if (item.kind == ItemKind::Enum && !read_transparent(p, item.attrs, nullptr, transparent))
    return false;
  w.text(
      "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
      "single_use_lifetimes ) ] const _ : ( ) = {");
  if (!(error ? impl_std_error(p, item, w) : impl_display(p, item, w))) return false;
  w.text("} ;");
  return true;
}

}  // namespace tolvane
