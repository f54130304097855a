// A placeholder's name ends at its first character that is not ASCII.
#[derive(tolvane::Display)]
/// {größe} bytes
struct Size {
    größe: u64,
}
