/// bits
#[repr(C)]
union Bits { a: u32, b: f32 }
