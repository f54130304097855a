//! #[cfg] and #[cfg_attr] as the compiler applies them before the derive
//! runs, with the host's own options only (no --cfg): every cfg here holds
//! or fails alike on every host, Unix or Windows.
#![allow(dead_code)]

use tolvane::Display;

/// Unix or Windows: every host
#[derive(Display)]
#[cfg(any(unix, windows))]
struct OnEveryHost;

/// Never: no host is both
#[derive(Display)]
#[cfg(all(unix, windows))]
struct OnNoHost;

/// The host's options agree with each other
#[derive(Display)]
#[cfg(all(
    any(all(unix, target_family = "unix"), all(windows, target_family = "windows")),
    any(target_pointer_width = "32", target_pointer_width = "64"),
    any(target_endian = "little", target_endian = "big"),
    panic = "unwind",
    debug_assertions,
))]
struct Consistent;

/// No feature is on without --features
#[derive(Display)]
#[cfg(feature = "std")]
struct Featured;

#[cfg(test)]
mod tests {
    /// Only in cargo test
    #[derive(tolvane::Display)]
    struct InTests;
}

#[cfg(not(test))]
mod outside_tests {
    /// Outside the tests
    #[derive(tolvane::Display)]
    pub struct Outside;
}

#[derive(Display)]
enum Predicate {
    /// all() holds
    #[cfg(all())]
    AllOfNone,
    /// any() does not
    #[cfg(any())]
    AnyOfNone,
    /// not(any()) holds
    #[cfg(not(any()))]
    NotAnyOfNone,
    /// true holds
    #[cfg(true)]
    True,
    /// false does not
    #[cfg(false)]
    False,
    /// trailing commas are allowed
    #[cfg(not(any(false, false,),),)]
    TrailingCommas,
    /// an unknown name does not hold
    #[cfg(no_such_option)]
    Unknown,
    /// nor a known name with another value
    #[cfg(panic = "abort")]
    OtherValue,
    /// a raw string is a string
    #[cfg(panic = r"unwind")]
    RawString,
    /// a cfg given by a cfg_attr counts
    #[cfg_attr(all(), cfg(any()))]
    CfgByCfgAttr,
    /// not the message
    #[cfg_attr(all(), tolvane("a variant's message by cfg_attr"))]
    MessageByCfgAttr,
    /// {0:?}, its first field left out
    Io(#[cfg(any())] u8, std::io::ErrorKind),
    /// {code}
    Exit { #[cfg(false)] signal: i32, #[cfg(true)] code: i32 },
}

/// {kept} and {also_kept:?}
#[derive(Display)]
struct Fields {
    kept: u8,
    #[cfg(any())]
    dropped: u16,
    #[cfg(all())]
    also_kept: Vec<(u8, u16)>,
    #[cfg(any())]
    dropped_last: std::collections::HashMap<u8, u16>,
}

/// {0} then {1}: the fields count after those left out
#[derive(Display)]
struct Tuple(#[cfg(any())] u8, String, #[cfg(all())] char, #[cfg(false)] u16);

/// {value}
#[derive(Display)]
struct Generic<#[cfg(any())] T, U> {
    #[cfg(any())]
    left_out: T,
    value: U,
}

#[derive(Display)]
#[cfg_attr(any(unix, windows), doc = "A doc comment by cfg_attr")]
struct DocByCfgAttr;

/// The doc comment: not the message
#[derive(Display)]
#[cfg_attr(any(unix, windows), tolvane("A tolvane message by cfg_attr wins"))]
struct MessageByCfgAttr;

/// The doc comment: the cfg_attr does not hold
#[derive(Display)]
#[cfg_attr(all(unix, windows), tolvane("never"))]
struct FalseCfgAttr;

/// First line,
#[cfg_attr(all(), doc = "second line,", cfg_attr(not(any()), doc = "third line (nested)"))]
#[derive(Display)]
struct Nested;

/// Derived through cfg_attr
#[cfg_attr(any(unix, windows), derive(Debug, Display))]
struct DerivedByCfgAttr;

/// Not derived: the cfg_attr does not hold
#[cfg_attr(all(unix, windows), derive(Display))]
struct NotDerived;
