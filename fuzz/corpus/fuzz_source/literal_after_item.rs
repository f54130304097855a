// tolvane: Display
/// a
pub struct A; pub const S: &str = "x
y";
