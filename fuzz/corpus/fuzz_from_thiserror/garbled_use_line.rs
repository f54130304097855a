0// A CRLF file keeps its line ends, inside a literal too.
use thiserror/ A CRLF file keeps its line ends, inside a literal too.
use thiserror::Error;

#[derive(Debug, Error)]guments that are fields
// befome tolvane's placeholders, each with its format spec.
use thiserror::Error;

#[derive(Debug, Erroug, Error)]
pub enum Crlf {
    #[error("one line")  
  ]One,
    #[error("two
lines {0}")]
    Two(u8),
    #[error("{}", .0)]
    Arg(u8),
}
