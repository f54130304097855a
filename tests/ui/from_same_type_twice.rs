// Two #[from] fields of one type in one enum: two From impls of that type,
// which the compiler refuses as conflicting.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
enum Twice {
    /// first
    First(#[from] std::io::Error),
    /// second
    Second(#[from] std::io::Error),
}
