use std::fmt::Debug;

#[derive(tolvane::Display)]
/// wrapped {0}
struct Wrapper<T: Debug>(T);
