// Misused #[source], #[from] and #[backtrace]: compile errors at the
// attribute.
use tolvane::{Display, Error};

/// two sources
#[derive(Debug, Display, Error)]
struct TwoSources {
    #[source]
    first: std::io::Error,
    #[source]
    second: std::fmt::Error,
}

#[derive(Debug, Display, Error)]
enum FromBesideAnother {
    /// from beside
    Io(#[from] std::io::Error, u8),
}

/// source with arguments
#[derive(Debug, Display, Error)]
struct SourceArguments(#[source(x)] std::io::Error);

/// from with a value
#[derive(Debug, Display, Error)]
struct FromValue(#[from = 1] std::io::Error);

/// backtrace
#[derive(Debug, Display, Error)]
struct Backtraced {
    source: std::io::Error,
    #[backtrace]
    trace: u8,
}
