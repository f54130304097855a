#[derive(tolvane::Display)]
enum Fault {
    /// disk full
    Full,
    #[tolvane(quota)]
    Quota,
}
