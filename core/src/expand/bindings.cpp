// Field bindings shared by the struct pattern and the enum arms.
#include <string>

#include "tolvane/expand.hpp"
#include "tolvane/quote.hpp"

namespace tolvane {
namespace {

// `_0`, `_1`, ...; appended rather than concatenated, which GCC 12 at -O3
// misreports as an overlapping copy.
std::string positional_name(std::size_t index) {
  std::string name = "_";
  name += std::to_string(index);
  return name;
}

}  // namespace

TokenStream field_bindings(const Fields& fields) {
  TokenStream names;
  names.reserve(fields.fields.size() * 2);
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    if (i > 0) quote(names, ",");
    if (fields.kind == FieldsKind::Named)
      names.emplace_back(*fields.fields[i].ident);
    else
      names.emplace_back(Ident::make(positional_name(i), Span::call_site()));
  }
  return names;
}

}  // namespace tolvane
