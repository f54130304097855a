#[derive(tolvane::Display)]
enum Fault {
    /// disk full
    Full,
    Io(u32),
    /// quota exceeded
    Quota { used: u64 },
}
