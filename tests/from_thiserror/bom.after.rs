// A byte order mark stays, and a file without a last line break ends without one.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
/// marked
pub struct Marked;