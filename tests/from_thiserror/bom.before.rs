// A byte order mark stays, and a file without a last line break ends without one.
use thiserror::Error;

#[derive(Debug, Error)]
#[error("marked")]
pub struct Marked;