#[derive(tolvane::Display)]
/// Disk {nmae} is full
struct Disk {
    name: String,
}
