//! netlink-packet-utils 0.5.1, src/errors.rs (MIT); `anyhow::Error` stood in
//! for, and the `From` impls that build one from a string left out.

stand_in!(AnyhowError);

pub mod with_thiserror {
    use super::AnyhowError;
    use thiserror::Error;

    #[derive(Debug, Error)]
    #[error("Encode error occurred: {inner}")]
    pub struct EncodeError {
        inner: AnyhowError,
    }

    impl From<AnyhowError> for EncodeError {
        fn from(inner: AnyhowError) -> EncodeError {
            EncodeError { inner }
        }
    }

    #[derive(Debug, Error)]
    #[error("Decode error occurred: {inner}")]
    pub struct DecodeError {
        inner: AnyhowError,
    }

    impl From<AnyhowError> for DecodeError {
        fn from(inner: AnyhowError) -> DecodeError {
            DecodeError { inner }
        }
    }
}

pub mod with_tolvane {
    use super::AnyhowError;

    /// Encode error occurred: {inner}
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct EncodeError {
        inner: AnyhowError,
    }

    impl From<AnyhowError> for EncodeError {
        fn from(inner: AnyhowError) -> EncodeError {
            EncodeError { inner }
        }
    }

    /// Decode error occurred: {inner}
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct DecodeError {
        inner: AnyhowError,
    }

    impl From<AnyhowError> for DecodeError {
        fn from(inner: AnyhowError) -> DecodeError {
            DecodeError { inner }
        }
    }
}
