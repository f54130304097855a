//! protobuf-support 3.1.0 (MIT): src/lexer/str_lit.rs, src/lexer/lexer_impl.rs
//! and src/toposort.rs. `ExpectChar`'s message, `"Expecting char: {:?}", .0`, is
//! written inline (`{0:?}`) for tolvane.

pub mod with_thiserror {
    use std::string::FromUtf8Error;

    #[derive(Debug, thiserror::Error)]
    pub enum StrLitDecodeError {
        #[error(transparent)]
        FromUtf8Error(#[from] FromUtf8Error),
        #[error("String literal decode error")]
        OtherError,
    }

    #[derive(Debug, thiserror::Error)]
    pub enum LexerError {
        // TODO: something better than this
        #[error("Incorrect input")]
        IncorrectInput,
        #[error("Unexpected EOF")]
        UnexpectedEof,
        #[error("Expecting char: {:?}", .0)]
        ExpectChar(char),
        #[error("Parse int error")]
        ParseIntError,
        #[error("Parse float error")]
        ParseFloatError,
        // TODO: how it is different from ParseFloatError?
        #[error("Incorrect float literal")]
        IncorrectFloatLit,
        #[error("Incorrect JSON escape")]
        IncorrectJsonEscape,
        #[error("Incorrect JSON number")]
        IncorrectJsonNumber,
        #[error("Incorrect Unicode character")]
        IncorrectUnicodeChar,
        #[error("Expecting hex digit")]
        ExpectHexDigit,
        #[error("Expecting oct digit")]
        ExpectOctDigit,
        #[error("Expecting dec digit")]
        ExpectDecDigit,
        #[error(transparent)]
        StrLitDecodeError(#[from] StrLitDecodeError),
        #[error("Expecting identifier")]
        ExpectedIdent,
    }

    #[derive(Debug, thiserror::Error)]
    #[error("Cycle detected")]
    pub struct TopoSortCycle;
}

pub mod with_tolvane {
    use std::string::FromUtf8Error;

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum StrLitDecodeError {
        #[error(transparent)]
        FromUtf8Error(#[from] FromUtf8Error),
        /// String literal decode error
        OtherError,
    }

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum LexerError {
        // TODO: something better than this
        /// Incorrect input
        IncorrectInput,
        /// Unexpected EOF
        UnexpectedEof,
        /// Expecting char: {0:?}
        ExpectChar(char),
        /// Parse int error
        ParseIntError,
        /// Parse float error
        ParseFloatError,
        // TODO: how it is different from ParseFloatError?
        /// Incorrect float literal
        IncorrectFloatLit,
        /// Incorrect JSON escape
        IncorrectJsonEscape,
        /// Incorrect JSON number
        IncorrectJsonNumber,
        /// Incorrect Unicode character
        IncorrectUnicodeChar,
        /// Expecting hex digit
        ExpectHexDigit,
        /// Expecting oct digit
        ExpectOctDigit,
        /// Expecting dec digit
        ExpectDecDigit,
        #[error(transparent)]
        StrLitDecodeError(#[from] StrLitDecodeError),
        /// Expecting identifier
        ExpectedIdent,
    }

    /// Cycle detected
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct TopoSortCycle;
}
