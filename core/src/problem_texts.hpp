// Every text the core reports a problem with, in one table: the errors the
// user sees as compile errors, the failures the compiler shows as the
// derive's panic, and the internal errors, which all start with one prefix
// and one of which is the out-of-memory text. The two texts of the input
// decoder belong to the wire's contract and stand in tolvane/wire.hpp
// (malformed_input_message, an internal error, and nesting_limit_message).
//
// The user-facing texts are the crate's interface, held byte for byte by
// tests/ui and the Rust tests: change none of them.
#pragma once

#include "buffer.hpp"

/// An internal error's text: the prefix, then what went wrong. A macro, so
/// that the whole text is one string constant.
#define TOLVANE_INTERNAL_ERROR(what) "tolvane internal error: " what

namespace tolvane {

inline constexpr char internal_error_prefix[] = TOLVANE_INTERNAL_ERROR("");

/// The failure when memory runs out anywhere in the derive, also the one
/// result the C ABI hands out when no result can be allocated at all.
inline constexpr char out_of_memory_message[] = TOLVANE_INTERNAL_ERROR("out of memory");

// ---- errors of the item's syntax (syntax.cpp); the parser adds what it
// expected, a keyword or an attribute's path after some of them. Texts, not
// arrays: the parser is compiled unoptimised, where each conversion would
// be a call.

inline constexpr Text expected_prefix = "expected ";
inline constexpr Text end_of_input_prefix = "unexpected end of input, expected ";
inline constexpr Text unexpected_token_message = "unexpected token";
inline constexpr Text found_keyword_prefix = "expected identifier, found keyword ";
inline constexpr Text no_arguments_prefix = "expected attribute arguments in parentheses: ";
inline constexpr Text no_parentheses_prefix = "expected parentheses: ";

// ---- errors of the derive (derive.cpp); texts, but the one the tests
// compare as a C string

inline constexpr char union_error[] = "Unions are not supported";
inline constexpr Text missing_docs_error = "Missing doc comments";
inline constexpr Text missing_variant_doc_error = "missing doc comment";

// ---- errors of the Error derive and of `#[error]`, which both derives read
// (error_impl.cpp); texts, as the parser's, since it is compiled unoptimised
// too

inline constexpr Text error_attribute_error =
    "tolvane takes messages from doc comments or #[tolvane(\"...\")]; #[error] takes only "
    "`transparent`";
inline constexpr Text transparent_fields_error =
    "#[error(transparent)] needs a struct or variant with exactly one field";
inline constexpr Text transparent_message_error =
    "#[error(transparent)] forwards Display to the field and takes no message";
inline constexpr Text transparent_source_error =
    "#[error(transparent)] forwards source() to the field's own; it takes no #[source]";
inline constexpr Text source_arguments_error = "#[source] takes no arguments";
inline constexpr Text from_arguments_error = "#[from] takes no arguments";
inline constexpr Text from_alone_error =
    "#[from] needs its field to be the only one of the struct or variant";
inline constexpr Text second_source_error =
    "a second source: one field at most is #[source] or #[from]";
inline constexpr Text backtrace_error =
    "#[backtrace] is not supported: tolvane's Error derive builds no backtrace and no provide()";

// ---- failures of reading messages (message.cpp); texts, but the first,
// which the tests extend as a C string

/// Followed by `: Error("...")` with the parser's error inside.
inline constexpr char tolvane_argument_failure[] =
    "#[tolvane(\"foo\")] must contain string arguments";
inline constexpr Text doc_form_failure = "not implemented";
inline constexpr Text paragraph_failure =
    "Paragraph breaks in multi-line doc comments are disabled by default by tolvane. Please "
    "consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] "
    "attribute to your type next to the derive";
inline constexpr Text missing_enum_doc_failure =
    "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please remove the "
    "attribute or add a doc comment to the enum itself.";

// ---- failures of writing (where_clause.cpp)

inline constexpr char empty_path_message[] = "assertion failed: !name_segments.is_empty()";

}  // namespace tolvane
