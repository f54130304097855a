// The derive bounds an unbounded type parameter by `Display` only: `{:?}`
// of it, or `{}` of a field whose type merely holds it, is the compiler's
// error at the message.

#[derive(tolvane::Display)]
/// send failed: {0:?}
pub struct SendError<T>(pub T);

#[derive(tolvane::Display)]
/// pending: {0}
pub struct Pending<T>(pub Vec<T>);
