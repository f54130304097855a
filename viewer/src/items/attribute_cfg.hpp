// Conditional compilation as the compiler does it before a derive runs:
// the set of configuration options, `#[cfg(predicate)]` judged against it,
// and `#[cfg_attr(predicate, attr, ...)]` expanded in place.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostic.hpp"
#include "tokens.hpp"

namespace tolvane::viewer {

/// The options a build is configured with: names (`unix`) and name-value
/// pairs (`target_os = "linux"`), as `rustc --print cfg` lists them.
struct CfgSet {
  std::set<std::string> names;
  std::set<std::pair<std::string, std::string>> pairs;
};

/// What rustc on the host that built the viewer has with no flags, for a
/// dev build: unix or windows, target_family, target_os, target_arch,
/// target_pointer_width, target_endian, target_env, target_vendor,
/// panic = "unwind" and debug_assertions. Read from the C++ compiler's
/// predefined macros, so a cross-built viewer has its target's.
[[nodiscard]] CfgSet host_cfg();

/// Adds `NAME` or `NAME="VALUE"` (a `--cfg` argument); false when the text is
/// neither.
[[nodiscard]] bool add_cfg(CfgSet& cfg, std::string_view option);

/// Adds `feature = "NAME"` for each name of a comma- or blank-separated list.
void add_features(CfgSet& cfg, std::string_view list);

/// A malformed `cfg` or `cfg_attr` attribute: what is wrong, and where.
[[nodiscard]] Diagnostic cfg_error(std::string message, Span span);

/// What becomes of a `#[cfg]` whose predicate holds: the compiler removes
/// it from the item it expands (the derive's item), and leaves it on the
/// fields, variants and generic parameters inside.
enum class TrueCfg : std::uint8_t { Remove, Keep };

/// Attributes after conditional compilation.
struct Configured {
  TokenStream attributes;  // as given (`#[...]`, `#![...]`), every cfg_attr expanded
  bool included = true;    // false when a cfg's predicate does not hold
  std::optional<Diagnostic> error;
};

/// The attributes ts[begin, end) (outer `#[...]`, or inner `#![...]` as at
/// the start of a file or module) configured by `cfg`, in order: each
/// cfg_attr whose predicate holds replaced by its attributes (themselves
/// configured: nested cfg_attr, cfg; inner when it is), one whose predicate
/// does not removed, and each cfg judged.
///   #[cfg_attr(unix, doc = "a", cfg(test))] #[doc = "b"]
///   on Linux: `#[doc = "a"] #[doc = "b"]`, not included
[[nodiscard]] Configured configure_attributes(const TokenStream& ts, std::size_t begin,
                                              std::size_t end, const CfgSet& cfg,
                                              TrueCfg true_cfg);

}  // namespace tolvane::viewer
