// Every type parameter without a bound gets a `Display` bound, also one that
// no message prints: the type has no `Display` where the parameter has none.
use std::fmt::Debug;

/// sending on a closed channel
#[derive(Debug, tolvane::Display)]
pub struct SendError<T>(pub T);

pub fn generic<T: Debug>(error: SendError<T>) -> String {
    format!("{}", error)
}

pub fn bytes() -> String {
    format!("{}", SendError(vec![1u8]))
}
