#[derive(tolvane::Display)]
enum Fault {
    Full,
    Io(u32),
}
