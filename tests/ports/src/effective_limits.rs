//! effective-limits 0.5.5, src/lib.rs (Apache-2.0): the `Error` of the
//! platforms with system information; `sys_info::Error` stood in for.

stand_in!(SysInfoError);

pub mod with_thiserror {
    use super::SysInfoError;

    #[derive(thiserror::Error, Debug)]
    pub enum Error {
        #[error("sysinfo failure")]
        SysInfo(#[from] SysInfoError),
        #[error("io error")]
        IoError(#[from] std::io::Error),
        #[error("io error {1} ({0:?})")]
        IoExplainedError(#[source] std::io::Error, String),
        #[error("utf8 error")]
        Utf8Error(#[from] std::str::Utf8Error),
        #[error("u64 parse error on '{1}' ({0:?})")]
        U64Error(#[source] std::num::ParseIntError, String),
    }
}

pub mod with_tolvane {
    use super::SysInfoError;

    #[derive(tolvane::Display, tolvane::Error, Debug)]
    pub enum Error {
        /// sysinfo failure
        SysInfo(#[from] SysInfoError),
        /// io error
        IoError(#[from] std::io::Error),
        /// io error {1} ({0:?})
        IoExplainedError(#[source] std::io::Error, String),
        /// utf8 error
        Utf8Error(#[from] std::str::Utf8Error),
        /// u64 parse error on '{1}' ({0:?})
        U64Error(#[source] std::num::ParseIntError, String),
    }
}
