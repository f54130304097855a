// The derive's entry: parse, derive, and the compile-error form; run_derive
// is the one place that turns every exception into a failure message.
#include "tolvane/lib.hpp"

#include <exception>
#include <new>
#include <string>

#include "tolvane/error.hpp"
#include "tolvane/expand.hpp"
#include "tolvane/syntax.hpp"

namespace tolvane {

TokenStream derive_error(const TokenStream& input) {
  Result<Item> item = parse_item(input);
  if (!item.ok()) return to_compile_error(item.error());
  Result<TokenStream> output = derive(item.value());
  if (!output.ok()) return to_compile_error(output.error());
  return std::move(output).value();
}

namespace {

std::string failure_message(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Failure& failure) {
    return failure.message();
  } catch (const std::bad_alloc&) {
    return "tolvane internal error: out of memory";
  } catch (const std::exception& e) {
    return std::string("tolvane internal error: ") + e.what();
  } catch (...) {
    return "tolvane internal error: unknown exception";
  }
}

}  // namespace

Outcome run_derive(const TokenStream& input) noexcept {
  try {
    return Outcome{derive_error(input), std::nullopt};
  } catch (...) {
    try {
      return Outcome{{}, failure_message(std::current_exception())};
    } catch (...) {
      // Building the message needed memory too; this text fits in the
      // string's inline buffer, so it allocates nothing.
      return Outcome{{}, std::string("out of memory")};
    }
  }
}

}  // namespace tolvane
