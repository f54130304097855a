// A placeholder that names nothing leaves the message to `write!` as
// written, with no arguments.
#[derive(tolvane::Display)]
enum Value {
    /// value {}
    Plain(u8),
    /// value {:?}
    Debugged(u8),
}
