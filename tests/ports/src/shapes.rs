//! The source forms that the ported crates do not use, written for this
//! comparison: an optional source, boxed sources (`#[source]` and
//! `#[from]`), generic sources (bounded, and unbounded in an enum), a
//! transparent struct and variant over a boxed error.

stand_in!(Cause);

/// A boxed error as libraries pass one on.
pub type BoxError = Box<dyn std::error::Error + Send + Sync>;

pub mod with_thiserror {
    use super::{BoxError, Cause};

    #[derive(Debug, thiserror::Error)]
    pub enum Load {
        #[error("cannot load {name}")]
        Missing { name: &'static str, source: Option<std::io::Error> },
        #[error("plugin {0} failed")]
        Plugin(&'static str, #[source] BoxError),
        #[error("bad value")]
        Value(#[from] BoxError),
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
        #[error("no cause given")]
        Bare,
    }

    #[derive(Debug, thiserror::Error)]
    #[error("while {doing}")]
    pub struct Context<E: std::error::Error + 'static> {
        pub doing: &'static str,
        #[source]
        pub cause: E,
    }

    #[derive(Debug, thiserror::Error)]
    #[error("step {step} failed")]
    pub struct Step {
        pub step: u8,
        #[source]
        pub cause: Option<Cause>,
    }

    #[derive(Debug, thiserror::Error)]
    pub enum Retry<E> {
        #[error("gave up after {0} tries")]
        GaveUp(u32, #[source] E),
        #[error("cancelled")]
        Cancelled,
    }

    #[derive(Debug, thiserror::Error)]
    #[error(transparent)]
    pub struct Opaque(#[from] pub BoxError);
}

pub mod with_tolvane {
    use super::{BoxError, Cause};

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum Load {
        /// cannot load {name}
        Missing { name: &'static str, source: Option<std::io::Error> },
        /// plugin {0} failed
        Plugin(&'static str, #[source] BoxError),
        /// bad value
        Value(#[from] BoxError),
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
        /// no cause given
        Bare,
    }

    /// while {doing}
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct Context<E: std::error::Error + 'static> {
        pub doing: &'static str,
        #[source]
        pub cause: E,
    }

    /// step {step} failed
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct Step {
        pub step: u8,
        #[source]
        pub cause: Option<Cause>,
    }

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum Retry<E> {
        /// gave up after {0} tries
        GaveUp(u32, #[source] E),
        /// cancelled
        Cancelled,
    }

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    #[error(transparent)]
    pub struct Opaque(#[from] pub BoxError);
}
