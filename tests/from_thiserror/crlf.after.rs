// A CRLF file keeps its line ends, inside a literal too.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
pub enum Crlf {
    /// one line
    One,
    #[tolvane("two
lines {0}")]
    Two(u8),
    /// {0}
    Arg(u8),
}
