//! tree-sitter-tags 0.20.2, src/lib.rs (MIT); tree-sitter's `QueryError` and
//! `regex::Error` stood in for.

stand_in!(QueryError, RegexError);

pub mod with_thiserror {
    use super::{QueryError, RegexError};
    use thiserror::Error;

    #[derive(Debug, Error, PartialEq)]
    pub enum Error {
        #[error(transparent)]
        Query(#[from] QueryError),
        #[error(transparent)]
        Regex(#[from] RegexError),
        #[error("Cancelled")]
        Cancelled,
        #[error("Invalid language")]
        InvalidLanguage,
        #[error("Invalid capture @{0}. Expected one of: @definition.*, @reference.*, @doc, @name, @local.(scope|definition|reference).")]
        InvalidCapture(String),
    }
}

pub mod with_tolvane {
    use super::{QueryError, RegexError};

    #[derive(Debug, tolvane::Display, tolvane::Error, PartialEq)]
    pub enum Error {
        #[error(transparent)]
        Query(#[from] QueryError),
        #[error(transparent)]
        Regex(#[from] RegexError),
        /// Cancelled
        Cancelled,
        /// Invalid language
        InvalidLanguage,
        /// Invalid capture @{0}. Expected one of: @definition.*, @reference.*, @doc, @name, @local.(scope|definition|reference).
        InvalidCapture(String),
    }
}
