// tolvane: Display
/// a
pub struct A;
pub const S: &str = "x
y";

// tolvane: Display
/// b
pub struct B;
