// A source that is no error: the compiler's error at the field's type.
use tolvane::{Display, Error};

#[derive(Debug)]
struct NotAnError;

/// named
#[derive(Debug, Display, Error)]
struct Named {
    source: NotAnError,
}

#[derive(Debug, Display, Error)]
enum Variants {
    /// tuple
    Tuple(#[source] NotAnError),
    /// optional
    Optional(#[from] Option<NotAnError>),
}
