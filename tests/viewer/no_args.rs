#[derive(Display)]
/// Piped in {0}
struct Piped(u8);
