//! The Error derive beside Display: both printed, in the order the derive
//! list names them; thiserror's Error, beside ours, is not derived.

use std::fmt::Debug;
use tolvane::{Display, Error};

/// Error before Display: printed in that order.
#[derive(Debug, tolvane::Error, tolvane::Display)]
pub enum Fault {
    /// io failed
    Io(#[from] std::io::Error),
    /// parse failed at {line}
    Parse {
        #[source]
        cause: std::num::ParseIntError,
        line: usize,
    },
    /// nothing read
    Empty,
}

/// storage failed
#[derive(Debug, Error, Display)]
pub struct Storage {
    source: std::io::Error,
    retried: Option<Box<dyn std::error::Error + Send + Sync + 'static>>,
}

/// A source whose type is a parameter: the bound is on the implementation.
#[derive(Debug, ::tolvane::Error)]
pub struct Wrapped<E: Debug> {
    #[source]
    inner: Option<E>,
}

/// Transparent: the field's Display and source().
#[derive(Debug, Display, Error)]
#[error(transparent)]
pub struct Opaque(Box<dyn std::error::Error + Send + Sync>);

#[derive(Debug, Display, Error)]
pub enum Layered {
    #[error(transparent)]
    Storage(#[from] Storage),
    /// stopped
    Stopped,
}

mod legacy {
    use thiserror::Error;

    /// thiserror's Error beside our Display: only Display is ours.
    #[derive(Debug, Error, Display)]
    pub struct Legacy {
        source: std::io::Error,
    }

    /// By its path: not ours either.
    #[derive(Debug, thiserror::Error, tolvane::Display)]
    pub struct Pathed;
}

mod renamed {
    use thiserror::Error;
    use tolvane::{Display, Error as TolvaneError};
    #[cfg(any())]
    use tolvane::Error as Gone;

    /// ours by the name a `use` gives it
    #[derive(Debug, Display, TolvaneError)]
    pub struct Renamed;

    /// thiserror's by its own name, in the same module
    #[derive(Debug, Display, Error)]
    pub struct Theirs;

    /// a name whose `use` is configured out binds nothing
    #[derive(Debug, Display, Gone)]
    pub struct Ungated;
}

mod unimported {
    // No `use` here names ours: the file's is the outer module's, not this one's.
    #[derive(Debug, Error)]
    pub struct Unknown;
}
