//! --cfg and --features add to the host's options: cfg_options_given.args
//! gives them, this file alone runs with the host's options only.
#![allow(dead_code)]

use tolvane::Display;

/// Fast
#[derive(Display)]
#[cfg(fast)]
struct Fast;

/// Not fast
#[derive(Display)]
#[cfg(not(fast))]
struct NotFast;

/// Level high
#[derive(Display)]
#[cfg(level = "high")]
struct High;

/// Level low: not given
#[derive(Display)]
#[cfg(level = "low")]
struct Low;

/// Level alone: a name given with a value is not given alone
#[derive(Display)]
#[cfg(level)]
struct LevelAlone;

/// The features serde and extra
#[derive(Display)]
#[cfg(all(feature = "serde", feature = "extra"))]
struct SerdeAndExtra;

/// The feature alloc
#[derive(Display)]
#[cfg(feature = "alloc")]
struct Alloc;

/// Fast, and the host's options kept
#[derive(Display)]
#[cfg(all(fast, any(unix, windows), debug_assertions))]
struct Added;

#[derive(Display)]
enum Format {
    /// plain {0}
    #[cfg_attr(feature = "serde", tolvane("serialised {0}"))]
    Value(u8),
    /// only with serde
    #[cfg(feature = "serde")]
    Serde,
}

/// On docs.rs, where `docsrs` is set, the doc attribute fails the derive
#[derive(Display)]
#[cfg_attr(docsrs, doc(cfg(feature = "serde")))]
struct DocsRs;
