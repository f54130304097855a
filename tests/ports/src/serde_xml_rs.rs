//! serde-xml-rs 0.5.1, src/error.rs (MIT); xml-rs's `reader::Error` stood in for.

stand_in!(XmlReaderError);

pub mod with_thiserror {
    use super::XmlReaderError;
    use thiserror::Error;

    #[derive(Debug, Error)]
    pub enum Error {
        #[error("Expected token {token}, found {found}")]
        UnexpectedToken { token: String, found: String },
        #[error("custom: {field}")]
        Custom { field: String },
        #[error("unsupported operation: '{operation}'")]
        UnsupportedOperation { operation: String },

        #[error("IO error: {source}")]
        Io {
            #[from]
            source: ::std::io::Error,
        },

        #[error("FromUtf8Error: {source}")]
        FromUtf8Error {
            #[from]
            source: ::std::string::FromUtf8Error,
        },

        #[error("ParseIntError: {source}")]
        ParseIntError {
            #[from]
            source: ::std::num::ParseIntError,
        },

        #[error("ParseFloatError: {source}")]
        ParseFloatError {
            #[from]
            source: ::std::num::ParseFloatError,
        },

        #[error("ParseBoolError: {source}")]
        ParseBoolError {
            #[from]
            source: ::std::str::ParseBoolError,
        },

        #[error("Syntax: {source}")]
        Syntax {
            #[from]
            source: XmlReaderError,
        },
    }
}

pub mod with_tolvane {
    use super::XmlReaderError;

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum Error {
        /// Expected token {token}, found {found}
        UnexpectedToken { token: String, found: String },
        /// custom: {field}
        Custom { field: String },
        /// unsupported operation: '{operation}'
        UnsupportedOperation { operation: String },

        /// IO error: {source}
        Io {
            #[from]
            source: ::std::io::Error,
        },

        /// FromUtf8Error: {source}
        FromUtf8Error {
            #[from]
            source: ::std::string::FromUtf8Error,
        },

        /// ParseIntError: {source}
        ParseIntError {
            #[from]
            source: ::std::num::ParseIntError,
        },

        /// ParseFloatError: {source}
        ParseFloatError {
            #[from]
            source: ::std::num::ParseFloatError,
        },

        /// ParseBoolError: {source}
        ParseBoolError {
            #[from]
            source: ::std::str::ParseBoolError,
        },

        /// Syntax: {source}
        Syntax {
            #[from]
            source: XmlReaderError,
        },
    }
}
