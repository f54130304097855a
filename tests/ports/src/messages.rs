//! No crate's: the message forms that `tolvane-expand --from-thiserror`
//! must move exactly (with the feature `moved`), written with thiserror and
//! by hand with tolvane: field arguments and format specs, braces, messages
//! that only `#[tolvane("...")]` spells, variants with documentation of
//! their own, a renamed import, a user's own Display, a generic field.

pub mod with_thiserror {
    use std::fmt::Display;
    use thiserror::Error;

    /// Shows any value as text: the trait `Display` in scope beside the
    /// derive of that name.
    pub fn shown(value: &dyn Display) -> String {
        value.to_string()
    }

    #[derive(Debug, Error)]
    pub enum Placeholders {
        #[error("read {0} of {1} bytes")]
        Short(usize, usize),
        #[error("no {name:?} in {table}")]
        Missing { name: String, table: String },
        #[error("[{0:>8}] [{1:<4}] [{0:^+9.2}] [{1:#06x}]")]
        Widths(f64, u8),
        #[error("{} at {}", .1, .0)]
        Implicit(u32, String),
        #[error("{:>6}|{:?}", .key, .key)]
        ImplicitSpecs { key: String },
        #[error("{who} said {what}", who = .speaker, what = .words)]
        Named { speaker: String, words: String },
        #[error("{{literal}} and {{{0}}} and }}")]
        Braces(u8),
        #[error("{0} then {}", .1)]
        Mixed(u8, u8),
    }

    #[derive(Debug, Error)]
    pub enum Spelling {
        #[error(" a blank before")]
        BlankBefore,
        #[error("a blank after ")]
        BlankAfter,
        #[error("two\nlines")]
        LineBreak,
        #[error("a\ttab")]
        Tab,
        #[error("/usr is missing")]
        Slash,
        #[error("*bold* text")]
        Star,
        #[error("!important")]
        Bang,
        #[error("")]
        Empty,
        #[error(r#"raw "quoted" {0}"#)]
        Raw(u8),
        #[error("escaped\t{}: \"{}\"", .0, .1)]
        EscapesKept(u8, u8),
        #[error("\u{7b}0} written with an escape")]
        EscapedBrace(u8),
        #[error("\u{7b}0}\t{}: a new literal", .0)]
        NewLiteral(u8),
        #[error("written
over two lines")]
        Multiline,
        #[error("\u{e9}t\u{e9} is spelled")]
        Unicode,
        #[error("no\u{a0}break")]
        NoBreakSpace,
        #[error("on the line of the variant")] OnOneLine,
        #[error(
            "wrapped by rustfmt {}",
            .0
        )]
        Wrapped(u8),
    }

    /// The library's error.
    ///
    /// Each variant says what failed.
    #[derive(Debug, Error)]
    pub enum Documented {
        /// The endpoint can no longer create new connections.
        ///
        /// Happens after `close`.
        #[error("endpoint stopping")]
        Stopping,
        #[doc(hidden)]
        #[error("hidden")]
        Hidden,
        /// Transparent errors keep their docs as docs.
        #[error(transparent)]
        Io(#[from] std::io::Error),
    }

    /// A struct's docs are kept too.
    #[derive(Debug, Error)]
    #[error("struct error: {0}")]
    pub struct Described(pub String);

    #[derive(Debug, Error)]
    #[error("shown: {0}")]
    pub struct Shown<T>(pub T);

    #[derive(Debug, Error)]
    pub enum Covered<T: std::fmt::Debug, E>
    where
        E: std::error::Error + 'static,
    {
        #[error("bounds that cover the printing: {0:?}")]
        Value(T),
        #[error("an error displays: {0}")]
        Wrapped(E),
    }

    pub mod renamed {
        use thiserror::Error as ThisError;

        #[derive(Debug, ThisError)]
        #[error("renamed")]
        pub struct Renamed;
    }

    pub mod own {
        use thiserror::{Error};

        /// Its Display is written by hand: only Error is derived.
        #[derive(Debug, Error)]
        pub struct OwnDisplay {
            #[source]
            pub cause: std::io::Error,
        }

        impl std::fmt::Display for OwnDisplay {
            fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
                f.write_str("written by hand")
            }
        }

        /// Display from tolvane's derive beside thiserror's Error.
        #[derive(Debug, tolvane::Display, Error)]
        pub enum Beside {
            /// cannot read the file
            Io(#[from] std::io::Error),
        }
    }
}

pub mod with_tolvane {
    use std::fmt::Display;
    use tolvane::{Display, Error};

    /// Shows any value as text: the trait `Display` in scope beside the
    /// derive of that name.
    pub fn shown(value: &dyn Display) -> String {
        value.to_string()
    }

    #[derive(Debug, Display, Error)]
    pub enum Placeholders {
        /// read {0} of {1} bytes
        Short(usize, usize),
        /// no {name:?} in {table}
        Missing { name: String, table: String },
        /// [{0:>8}] [{1:<4}] [{0:^+9.2}] [{1:#06x}]
        Widths(f64, u8),
        /// {1} at {0}
        Implicit(u32, String),
        /// {key:>6}|{key:?}
        ImplicitSpecs { key: String },
        /// {speaker} said {words}
        Named { speaker: String, words: String },
        /// {{literal}} and {{{0}}} and }}
        Braces(u8),
        /// {0} then {1}
        Mixed(u8, u8),
    }

    #[derive(Debug, Display, Error)]
    pub enum Spelling {
        #[tolvane(" a blank before")]
        BlankBefore,
        #[tolvane("a blank after ")]
        BlankAfter,
        #[tolvane("two\nlines")]
        LineBreak,
        #[tolvane("a\ttab")]
        Tab,
        #[tolvane("/usr is missing")]
        Slash,
        #[tolvane("*bold* text")]
        Star,
        #[tolvane("!important")]
        Bang,
        #[tolvane("")]
        Empty,
        /// raw "quoted" {0}
        Raw(u8),
        #[tolvane("escaped\t{0}: \"{1}\"")]
        EscapesKept(u8, u8),
        /// {0} written with an escape
        EscapedBrace(u8),
        #[tolvane("{0}\t{0}: a new literal")]
        NewLiteral(u8),
        #[tolvane("written
over two lines")]
        Multiline,
        /// été is spelled
        Unicode,
        #[tolvane("no\u{a0}break")]
        NoBreakSpace,
        /// on the line of the variant
        OnOneLine,
        /// wrapped by rustfmt {0}
        Wrapped(u8),
    }

    /// The library's error.
    ///
    /// Each variant says what failed.
    #[derive(Debug, Display, Error)]
    pub enum Documented {
        /// The endpoint can no longer create new connections.
        ///
        /// Happens after `close`.
        #[tolvane("endpoint stopping")]
        Stopping,
        #[doc(hidden)]
        #[tolvane("hidden")]
        Hidden,
        /// Transparent errors keep their docs as docs.
        #[error(transparent)]
        Io(#[from] std::io::Error),
    }

    /// A struct's docs are kept too.
    #[derive(Debug, Display, Error)]
    #[tolvane("struct error: {0}")]
    pub struct Described(pub String);

    /// shown: {0}
    #[derive(Debug, Display, Error)]
    pub struct Shown<T>(pub T);

    #[derive(Debug, Display, Error)]
    pub enum Covered<T: std::fmt::Debug, E>
    where
        E: std::error::Error + 'static,
    {
        /// bounds that cover the printing: {0:?}
        Value(T),
        /// an error displays: {0}
        Wrapped(E),
    }

    pub mod renamed {
        use tolvane::{Display, Error as ThisError};

        /// renamed
        #[derive(Debug, Display, ThisError)]
        pub struct Renamed;
    }

    pub mod own {
        use tolvane::Error;

        /// Its Display is written by hand: only Error is derived.
        #[derive(Debug, Error)]
        pub struct OwnDisplay {
            #[source]
            pub cause: std::io::Error,
        }

        impl std::fmt::Display for OwnDisplay {
            fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
                f.write_str("written by hand")
            }
        }

        /// Display from tolvane's derive beside thiserror's Error.
        #[derive(Debug, tolvane::Display, Error)]
        pub enum Beside {
            /// cannot read the file
            Io(#[from] std::io::Error),
        }
    }
}
