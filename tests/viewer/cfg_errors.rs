//! A malformed cfg or cfg_attr is an error at its place, as the compiler
//! reports it, and its item is not derived; the others are.
#![allow(dead_code)]

use tolvane::Display;

/// Before the errors
#[derive(Display)]
struct Before;

#[derive(Display)]
#[cfg(not(unix, windows))]
struct NotOfTwo;

#[derive(Display)]
#[cfg(not())]
struct NotOfNone;

#[derive(Display)]
#[cfg()]
struct NoPredicate;

#[derive(Display)]
#[cfg(unix, windows)]
struct TwoPredicates;

#[derive(Display)]
#[cfg(target_os = linux)]
struct ValueNotAString;

#[derive(Display)]
#[cfg(target_os = b"linux")]
struct ByteString;

#[derive(Display)]
#[cfg(one_of(unix))]
struct UnknownPredicate;

#[derive(Display)]
#[cfg(std::unix)]
struct PathAsName;

#[derive(Display)]
#[cfg(any(unix windows))]
struct MissingComma;

#[derive(Display)]
#[cfg(true = "yes")]
struct TrueWithValue;

#[derive(Display)]
#[cfg]
struct BareCfg;

#[derive(Display)]
#[cfg_attr(unix)]
struct CfgAttrOfNothing;

#[derive(Display)]
#[cfg_attr(any(unix, windows), doc = "x",, doc = "y")]
struct EmptyAttribute;

#[derive(Display)]
enum InVariant {
    /// Fine
    Fine,
    /// Malformed
    #[cfg(all(,))]
    Malformed,
}

/// {x}
#[derive(Display)]
struct InField {
    #[cfg_attr(not(), doc = "")]
    x: u8,
}

#[cfg(any(unix,, windows))]
mod in_a_module {
    /// Inside
    #[derive(Display)]
    struct Inside;
}

/// After the errors
#[derive(Display)]
struct After;
