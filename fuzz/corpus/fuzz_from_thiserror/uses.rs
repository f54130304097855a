0// Derive lists and use lines: each form of thiserror's derive becomes
// tolvane's, and a module's `use thiserror::Error;` becomes tolvane's when
// all its types move.
use std::fmt::Display;
use thiserror::Error;

#[derive(Debug, Error, Clone)]
#[error("at the top")]
pub struct Top;

pub fn show(value: &dyn Display) -> String {
    value.to_string()
}

mod qualified {
    #[derive(Debug, thiserror::Error)]
    pub enum Qualified {
        #[error("by its path")]
        Path,
    }

    #[derive(Debug, ::thiserror::Error)]
    #[error("by its path from the root")]
    pub struct Rooted;
}

mod renamed {
    use thiserror::Error as ThisError;

    #[derive(Debug, ThisError)]
    #[error("renamed")]
    pub struct Renamed;
}

mod grouped {
    use thiserror::{Error};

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
    use thiserror::Error;

    #[derive(Debug, Error)]
    pub enum Sources {
        #[error("read failed")]
        Read(#[from] std::io::Error),
        #[error("parse failed at {line}")]
        Parse {
            line: usize,
            #[source]
            cause: std::num::ParseIntError,
        },
        #[error("named source")]
        Named { source: std::fmt::Error },
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
    }

    #[derive(Debug, Error)]
    #[error(transparent)]
    pub struct Opaque(#[from] std::io::Error);
}

mod other_display {
    use derive_more::Display;
    use thiserror::Error;

    #[derive(Debug, Error)]
    #[error("another crate's Display is in scope")]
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
    use thiserror::Error;
    use tolvane::Display;

    /// Display from tolvane's derive beside thiserror's Error, as the
    /// crate once advised: Error alone moves.
    #[derive(Debug, Display, Error)]
    pub enum Beside {
        /// cannot read the file
        Io(#[from] std::io::Error),
    }
}
