#[derive(tolvane::Display)]
enum Fault {
    /// disk full
    Full,
    /// read-only
    #[doc(hidden)]
    ReadOnly,
}
