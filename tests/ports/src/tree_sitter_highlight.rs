//! tree-sitter-highlight 0.20.1, src/lib.rs (MIT).

pub mod with_thiserror {
    use thiserror::Error;

    #[derive(Debug, Error, PartialEq, Eq)]
    pub enum Error {
        #[error("Cancelled")]
        Cancelled,
        #[error("Invalid language")]
        InvalidLanguage,
        #[error("Unknown error")]
        Unknown,
    }
}

pub mod with_tolvane {
    #[derive(Debug, tolvane::Display, tolvane::Error, PartialEq, Eq)]
    pub enum Error {
        /// Cancelled
        Cancelled,
        /// Invalid language
        InvalidLanguage,
        /// Unknown error
        Unknown,
    }
}
