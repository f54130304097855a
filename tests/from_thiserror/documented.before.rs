// Types and variants with documentation of their own keep it as it is: the
// message goes to #[tolvane("...")], which wins over the docs.
use thiserror::Error;

/// The library's error.
///
/// Each variant says what failed.
#[derive(Debug, Error)]
pub enum Documented {
    /// The endpoint can no longer create new connections.
    ///
    /// Happens after `close`.
    #[error("endpoint stopping")]
    Stopping,
    #[error("no documentation: a doc line")]
    Bare,
    #[doc(hidden)]
    #[error("hidden")]
    Hidden,
    #[cfg_attr(docsrs, doc = "only on docs.rs")]
    #[error("documented under cfg_attr")]
    CfgDoc,
    /// Transparent errors keep their docs as docs.
    #[error(transparent)]
    Io(#[from] std::io::Error),
}

/// A struct's docs are kept too.
#[derive(Debug, Error)]
#[error("caps error: {0}")]
pub struct CapsError(String);
