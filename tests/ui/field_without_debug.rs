struct Opaque;

#[derive(tolvane::Display)]
/// value {0:?}
struct Value(Opaque);
