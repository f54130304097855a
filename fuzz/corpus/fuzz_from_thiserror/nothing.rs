0// No type derives thiserror's Error: nothing changes.
use std::fmt;

#[derive(Debug)]
pub struct Plain;

impl fmt::Display for Plain {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("plain")
    }
}

#[derive(Debug, tolvane::Display, tolvane::Error)]
/// already tolvane's
pub struct Already;
