#[derive(tolvane::Display)]
enum Fault {
    /// {0} of {2}
    Pair(u32, u32),
}
