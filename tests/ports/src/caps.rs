//! caps 0.5.3, src/errors.rs (MIT or Apache-2.0).

pub mod with_thiserror {
    use thiserror::Error;

    /// Library errors.
    #[derive(Error, Debug)]
    #[error("caps error: {0}")]
    pub struct CapsError(pub(crate) String);

    impl From<&str> for CapsError {
        fn from(arg: &str) -> Self {
            Self(arg.to_string())
        }
    }

    impl From<String> for CapsError {
        fn from(arg: String) -> Self {
            Self(arg)
        }
    }
}

pub mod with_tolvane {
    /// caps error: {0}
    ///
    /// Library errors.
    #[derive(tolvane::Display, tolvane::Error, Debug)]
    #[ignore_extra_doc_attributes]
    pub struct CapsError(pub(crate) String);

    impl From<&str> for CapsError {
        fn from(arg: &str) -> Self {
            Self(arg.to_string())
        }
    }

    impl From<String> for CapsError {
        fn from(arg: String) -> Self {
            Self(arg)
        }
    }
}
