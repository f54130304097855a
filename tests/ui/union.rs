#[derive(tolvane::Display)]
/// A union
union Bits {
    int: u32,
    float: f32,
}
