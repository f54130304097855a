// Types that tolvane cannot give the same behaviour stay on thiserror, each
// reported with its reason; the others of the module move, naming tolvane
// by path, since the module's `use thiserror::Error;` stays.
use std::path::PathBuf;
use thiserror::Error;

#[derive(Debug, Error)]
pub enum Expression {
    #[error("{} items", .0.len())]
    Count(Vec<u8>),
}

#[derive(Debug, Error)]
#[error("port {port}", port = self.0 + 1)]
pub struct NamedExpression(u16);

#[derive(Debug, Error)]
pub enum Traced {
    #[error("io")]
    Io {
        #[from]
        source: std::io::Error,
        backtrace: std::backtrace::Backtrace,
    },
}

#[derive(Debug, Error)]
#[error("bad")]
pub struct Marked {
    #[backtrace]
    trace: std::backtrace::Backtrace,
}

#[derive(Debug, Error)]
pub enum ByMacro {
    #[error(concat!("built", " by a macro"))]
    Built,
}

#[derive(Debug, Error)]
#[error(fmt = render)]
pub struct Formatted;

#[derive(Debug, Error)]
pub enum Paths {
    #[error("cannot read {0}")]
    Read(PathBuf),
    #[error("cannot read {path:?} (debug prints the same)")]
    Debugged { path: PathBuf },
}

#[derive(Debug, Error)]
pub enum Generic<T> {
    #[error("bad value {0:?}")]
    Value(T),
}

#[derive(Debug, Error)]
pub enum Bounded<T: std::fmt::Debug> {
    #[error("bad value {0}")]
    Value(T),
}

#[derive(Debug, Error)]
#[error("the enum's message, for {0}")]
pub enum Defaulted {
    Only(u8),
}

#[derive(Debug, Error)]
pub enum Width {
    #[error("{0:>1$}")]
    FromArgument(String, usize),
}

#[cfg_attr(feature = "errors", derive(thiserror::Error))]
#[derive(Debug)]
pub enum Configured {
    #[error("configured")]
    Only,
}

some_macro! {
    #[derive(Debug, Error)]
    pub enum InMacro {
        #[error("in a macro")]
        Only,
    }
}

#[derive(Debug, tolvane::Display, tolvane::Error)]
pub enum Moves {
    /// this one moves
    Only,
    /// a path printed with Debug: {0:?}
    Debugged(PathBuf),
}

#[derive(Debug, tolvane::Display, tolvane::Error)]
pub enum Covered<T: std::fmt::Debug, E>
where
    E: std::error::Error + 'static,
{
    /// bounds that cover the printing: {0:?}
    Value(T),
    /// an error displays: {0}
    Wrapped(E),
}

#[derive(Debug, tolvane::Display, thiserror::Error)]
pub enum BesideTransparent {
    /// {0}
    #[error(transparent)]
    Other(Box<dyn std::error::Error + Send + Sync>),
}
