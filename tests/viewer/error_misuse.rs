//! The Error derive's misuse: compile errors at the attribute; a failure of
//! a message named by its item and variant, once when both derives meet it.

use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
pub enum Misused {
    /// io failed
    Io(#[from] std::io::Error, u8),
}

/// two sources
#[derive(Debug, Display, Error)]
pub struct Twice(#[source] std::io::Error, #[source] std::fmt::Error);

#[derive(Error)]
pub union Bits {
    #[source]
    int: u32,
}

/// traced
#[derive(Debug, Error, Display)]
pub struct Traced {
    #[backtrace]
    trace: std::io::Error,
}

#[derive(Debug, Display, Error)]
#[error(transparent)]
pub struct Pair(std::io::Error, u8);

/// Display fails in a variant; Error does not read the message.
#[derive(Debug, Display, Error)]
pub enum BadMessage {
    #[tolvane(1)]
    Number(#[source] std::io::Error),
}

/// Transparent reads the message's failure too, in both derives.
#[derive(Debug, Display, Error)]
pub enum BadTransparent {
    #[error(transparent)]
    #[tolvane(1)]
    Number(std::io::Error),
}
