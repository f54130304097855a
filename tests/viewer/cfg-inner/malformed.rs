#![cfg(any(test,, unix))]

/// Not derived: the file's cfg is malformed
#[derive(tolvane::Display)]
struct Malformed;
