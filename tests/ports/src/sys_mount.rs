//! sys-mount 2.0.2, src/lib.rs (MIT or Apache-2.0).

pub mod with_thiserror {
    use std::io;
    use thiserror::Error;

    #[derive(Debug, Error)]
    pub enum ScopedMountError {
        #[error("cannot get list of supported file systems")]
        Supported(#[source] io::Error),
        #[error("could not mount partition")]
        Mount(#[source] io::Error),
    }
}

pub mod with_tolvane {
    use std::io;

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum ScopedMountError {
        /// cannot get list of supported file systems
        Supported(#[source] io::Error),
        /// could not mount partition
        Mount(#[source] io::Error),
    }
}
