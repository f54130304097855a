#[derive(tolvane::Display)]
enum Fault {
    /// disk full
    ///
    /// Returned when no block is free.
    Full,
}
