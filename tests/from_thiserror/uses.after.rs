// Derive lists and use lines: each form of thiserror's derive becomes
// tolvane's, and a module's `use thiserror::Error;` becomes tolvane's when
// all its types move.
use std::fmt::Display;
use tolvane::{Display, Error};

#[derive(Debug, Display, Error, Clone)]
/// at the top
pub struct Top;

pub fn show(value: &dyn Display) -> String {
    value.to_string()
}

mod qualified {
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum Qualified {
        /// by its path
        Path,
    }

    #[derive(Debug, ::tolvane::Display, ::tolvane::Error)]
    /// by its path from the root
    pub struct Rooted;
}

mod renamed {
    use tolvane::{Display, Error as ThisError};

    #[derive(Debug, Display, ThisError)]
    /// renamed
    pub struct Renamed;
}

mod grouped {
    use tolvane::Error;

    /// Its Display is the user's: only Error is derived.
    #[derive(Debug, Error)]
    pub struct OwnDisplay {
        #[source]
        cause: std::io::Error,
    }

    impl std::fmt::Display for OwnDisplay {
        fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
            f.write_str("written by hand")
        }
    }
}

mod sources {
    use tolvane::{Display, Error};

    #[derive(Debug, Display, Error)]
    pub enum Sources {
        /// read failed
        Read(#[from] std::io::Error),
        /// parse failed at {line}
        Parse {
            line: usize,
            #[source]
            cause: std::num::ParseIntError,
        },
        /// named source
        Named { source: std::fmt::Error },
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
    }

    #[derive(Debug, Display, Error)]
    #[error(transparent)]
    pub struct Opaque(#[from] std::io::Error);
}

mod other_display {
    use derive_more::Display;
    use tolvane::Error;

    #[derive(Debug, tolvane::Display, Error)]
    /// another crate's Display is in scope
    pub struct Beside;

    #[derive(Debug, Display)]
    pub struct Theirs;
}

mod not_thiserror {
    use other::Error;

    #[derive(Debug, Error)]
    #[error("another crate's derive named Error")]
    pub struct NotOurs;
}

mod beside_display {
    use tolvane::Error;
    use tolvane::Display;

    /// Display from tolvane's derive beside thiserror's Error, as the
    /// crate once advised: Error alone moves.
    #[derive(Debug, Display, Error)]
    pub enum Beside {
        /// cannot read the file
        Io(#[from] std::io::Error),
    }
}
