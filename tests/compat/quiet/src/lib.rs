//! A user crate under strict lints that derives every shape the derive
//! accepts. It must build without a single warning, and Clippy's pedantic
//! lints must find nothing in what the derive adds.

#![deny(warnings, missing_docs, unused_qualifications, unsafe_code)]
#![deny(rust_2018_idioms, unreachable_pub, unused_lifetimes, trivial_casts, unused_results)]
#![deny(clippy::all)]

use std::fmt::Debug;
use tolvane::Display;

/// The crate's own result type, named like the one generated code returns.
pub type Result<T> = std::result::Result<T, Error>;

/// A type of the crate's own, named like the formatter of generated code.
#[derive(Debug)]
pub struct Formatter;

/// A module named like the crate the generated code names.
pub mod core {
    /// Shadows `core::fmt` for paths that do not start with `::`.
    pub mod fmt {
        /// Not the trait.
        #[derive(Debug)]
        pub struct Display;
    }
}

/// A position in the input, 1-based.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Position {
    /// The line.
    pub line: u32,
    /// The column.
    pub column: u32,
}

/// The errors of a small configuration loader.
#[derive(Debug, Display)]
#[non_exhaustive]
pub enum Error {
    /// could not read {path}: {source}
    Io {
        /// The file.
        path: String,
        /// What the system said.
        source: std::io::Error,
    },
    /// {0}:{1}: expected {2}
    Parse(u32, u32, &'static str),
    /// the key {key:?} is set twice
    #[non_exhaustive]
    Duplicate {
        /// The key.
        key: String,
    },
    /// the file is empty
    Empty,
}

impl std::error::Error for Error {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            Self::Io { source, .. } => Some(source),
            _ => None,
        }
    }
}

/// Codes with explicit discriminants.
#[derive(Debug, Display, Clone, Copy, PartialEq, Eq)]
#[repr(u8)]
pub enum Code {
    /// first
    First = 1,
    /// tenth
    Tenth = 10,
}

/// Variants and fields that a `cfg` removes before the derive sees them.
#[derive(Debug, Display)]
pub enum Gated {
    /// always
    Always,
    /// never compiled
    #[cfg(feature = "gated")]
    Never(NoSuchType),
    /// compiled
    #[cfg(not(feature = "gated"))]
    Present,
    /// Documented; the message comes from the attribute that `cfg_attr` adds.
    #[cfg_attr(not(feature = "gated"), tolvane("from cfg_attr {0}"))]
    Attr(u8),
}

/// kept {kept}
#[derive(Debug, Display)]
pub struct GatedField {
    /// Always there.
    pub kept: u8,
    /// Never there.
    #[cfg(feature = "gated")]
    pub gone: NoSuchType,
}

/// A field named with a raw identifier, which the message does not name
#[derive(Debug, Display)]
pub struct RawField {
    /// The kind.
    pub r#type: u8,
    /// The size.
    pub size: u32,
}

/// {context}: {inner}
#[derive(Debug, Display)]
pub struct Context<E> {
    /// What was being done.
    pub context: &'static str,
    /// The error.
    pub inner: E,
}

/// unexpected {found:?} at {at:?}
#[derive(Debug, Display)]
pub struct Unexpected<'a, T: Debug + ?Sized> {
    /// What was found.
    pub found: &'a T,
    /// Where.
    pub at: Position,
}

/// {0} of {1:?}
#[derive(Debug, Display)]
pub struct Array<L, V, const N: usize>(pub L, pub [V; N])
where
    V: Debug;

/// Either side.
#[derive(Debug, Display)]
pub enum Either<L, R: Debug> {
    /// left {0}
    Left(L),
    /// right {0:?}
    Right(R),
    /// both {l} and {r:?}
    Both {
        /// Left.
        l: L,
        /// Right.
        r: R,
    },
}

/// An enum without variants.
#[derive(Debug, Display)]
pub enum Never {}

/// Makes a documented unit error struct; the message comes through a
/// `macro_rules!` fragment.
macro_rules! unit_error {
    ($(#[$meta:meta])* $name:ident) => {
        $(#[$meta])*
        #[derive(Debug, Display)]
        pub struct $name;
    };
}

unit_error!(
    /// the disk is full
    DiskFull
);

/// Makes an error struct with one named field; the message, the field's
/// name and its type come through `macro_rules!` fragments.
macro_rules! field_error {
    ($name:ident, $message:literal, $field:ident: $ty:ty) => {
        #[doc = $message]
        #[derive(Debug, Display)]
        pub struct $name {
            #[doc = "The value."]
            pub $field: $ty,
        }
    };
}

field_error!(BadPort, "bad port {port}", port: u16);

/// Makes a tuple error struct whose message is written in the macro itself.
macro_rules! tuple_error {
    ($name:ident($ty:ty)) => {
        /// {0} is out of range
        #[derive(Debug, Display)]
        pub struct $name(pub $ty);
    };
}

tuple_error!(OutOfRange(i64));

/// Makes an enum whose attributes, derive included, and variants come from
/// the invocation.
macro_rules! enum_error {
    ($(#[$attr:meta])* $name:ident { $($(#[$meta:meta])* $variant:ident($ty:ty)),* $(,)? }) => {
        $(#[$attr])*
        pub enum $name {
            $($(#[$meta])* $variant($ty)),*
        }
    };
}

enum_error!(
    /// generated enum
    #[derive(Debug, Display)]
    #[prefix_enum_doc_attributes]
    Generated {
        /// first {0}
        First(u8),
        /// Documented; the attribute is the message.
        #[tolvane("second {0:?}")]
        Second(&'static str),
    }
);

/// A failure with its source, for the Error derive under the same lints.
#[derive(Debug, Display, tolvane::Error)]
pub enum Failed<'a, E> {
    /// reading {0} failed
    Read(&'a str, #[source] E),
    /// writing failed
    Write(#[from] std::fmt::Error),
    /// Any other failure, shown as it is: documented, not a message.
    #[error(transparent)]
    Other(Box<dyn std::error::Error + Send + Sync>),
    /// nothing more to say
    Nothing {
        /// Perhaps a cause.
        source: Option<Error>,
    },
}

/// The Display of each error along the source chain from `error`.
#[must_use]
pub fn chain(error: &dyn std::error::Error) -> String {
    let mut out = error.to_string();
    let mut next = error.source();
    while let Some(e) = next {
        out.push_str(" / ");
        out.push_str(&e.to_string());
        next = e.source();
    }
    out
}

/// Every value above with the message that it must print.
#[must_use]
pub fn cases() -> Vec<(String, &'static str)> {
    let io = std::io::Error::new(std::io::ErrorKind::NotFound, "no such file");
    let nothing: Failed<'_, Error> = Failed::Nothing { source: None };
    vec![
        (Error::Io { path: "app.toml".into(), source: io }.to_string(), "could not read app.toml: no such file"),
        (Error::Parse(3, 14, "`=`").to_string(), "3:14: expected `=`"),
        (Error::Duplicate { key: "port".into() }.to_string(), "the key \"port\" is set twice"),
        (Error::Empty.to_string(), "the file is empty"),
        (Code::First.to_string(), "first"),
        (Code::Tenth.to_string(), "tenth"),
        (Gated::Always.to_string(), "always"),
        (Gated::Present.to_string(), "compiled"),
        (Gated::Attr(7).to_string(), "from cfg_attr 7"),
        (GatedField { kept: 1 }.to_string(), "kept 1"),
        (RawField { r#type: 1, size: 2 }.to_string(), "A field named with a raw identifier, which the message does not name"),
        (Context { context: "loading", inner: Error::Empty }.to_string(), "loading: the file is empty"),
        (Unexpected { found: "}", at: Position { line: 1, column: 2 } }.to_string(), "unexpected \"}\" at Position { line: 1, column: 2 }"),
        (Array("two", [Some(1), None]).to_string(), "two of [Some(1), None]"),
        (Either::<u8, ()>::Left(1).to_string(), "left 1"),
        (Either::<u8, ()>::Right(()).to_string(), "right ()"),
        (Either::Both { l: 'l', r: 'r' }.to_string(), "both l and 'r'"),
        (DiskFull.to_string(), "the disk is full"),
        (BadPort { port: 8080 }.to_string(), "bad port 8080"),
        (OutOfRange(-1).to_string(), "-1 is out of range"),
        (Generated::First(1).to_string(), "generated enum: first 1"),
        (Generated::Second("x").to_string(), "generated enum: second \"x\""),
        (chain(&Failed::Read("a", Error::Empty)), "reading a failed / the file is empty"),
        (chain(&Failed::<'_, Error>::from(std::fmt::Error)), "writing failed / an error occurred when formatting an argument"),
        (chain(&Failed::<'_, Error>::Other("other".into())), "other"),
        (chain(&nothing), "nothing more to say"),
    ]
}
