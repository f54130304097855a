use std::fmt::Debug;

// tolvane: Display
/// Disk {name} is full
pub struct DiskFull<T> {
    name: T,
}

/// Not marked: no block.
pub struct Quiet;

// tolvane: Display
// A comment between the mark and the item is passed over.
/// a fault
#[derive(Debug)]
pub enum Fault<E: Debug> {
    /// {formatter} exited with {status}
    Tool {
        formatter: &'static str,
        status: i32,
    },
    /// io: {0:?}, a message long enough that rustfmt breaks the call in lines
    Io(E),
}

mod errors {
    // tolvane: Display
    /// cancelled by {0}
    pub struct Cancelled(pub String);
}

// tolvane: Display
/// a head wider than a line: {0:?}
pub struct AnErrorTypeWithAVeryLongNameIndeed<'a, T: Clone, const N: usize>(&'a T, [u8; N])
where
    T: Debug;

// tolvane: Display
/// the same without a where clause: {0:?}
pub struct AnotherErrorTypeWithAVeryLongName<'a, T: Clone + Debug, const N: usize>(&'a T);
