//! sysctl 0.4.4, src/ctl_error.rs (MIT).

pub mod with_thiserror {
    use thiserror::Error;

    #[derive(Debug, Error)]
    pub enum SysctlError {
        #[error("no such sysctl: {0}")]
        NotFound(String),

        #[error("no matching type for value")]
        #[cfg(not(target_os = "macos"))]
        UnknownType,

        #[error("Error extracting value")]
        ExtractionError,

        #[error("Error parsing value")]
        ParseError,

        #[error("Support for type not implemented")]
        MissingImplementation,

        #[error("IO Error: {0}")]
        IoError(#[from] std::io::Error),

        #[error("Error parsing UTF-8 data: {0}")]
        Utf8Error(#[from] std::str::Utf8Error),

        #[error("Value is not readable")]
        NoReadAccess,

        #[error("Value is not writeable")]
        NoWriteAccess,

        #[error("Not supported by this platform")]
        NotSupported,

        #[error(
            "sysctl returned a short read: read {read} bytes, while a size of {reported} was reported"
        )]
        ShortRead { read: usize, reported: usize },

        #[error("Error reading C String: String was not NUL-terminated.")]
        InvalidCStr(#[from] std::ffi::FromBytesWithNulError),
    }
}

pub mod with_tolvane {
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum SysctlError {
        /// no such sysctl: {0}
        NotFound(String),

        /// no matching type for value
        #[cfg(not(target_os = "macos"))]
        UnknownType,

        /// Error extracting value
        ExtractionError,

        /// Error parsing value
        ParseError,

        /// Support for type not implemented
        MissingImplementation,

        /// IO Error: {0}
        IoError(#[from] std::io::Error),

        /// Error parsing UTF-8 data: {0}
        Utf8Error(#[from] std::str::Utf8Error),

        /// Value is not readable
        NoReadAccess,

        /// Value is not writeable
        NoWriteAccess,

        /// Not supported by this platform
        NotSupported,

        /// sysctl returned a short read: read {read} bytes, while a size of {reported} was reported
        ShortRead { read: usize, reported: usize },

        /// Error reading C String: String was not NUL-terminated.
        InvalidCStr(#[from] std::ffi::FromBytesWithNulError),
    }
}
