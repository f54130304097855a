#[derive(tolvane::Display)]
/// value {} of {0}
struct Value(u8);
