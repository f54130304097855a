#[derive(Debug, Display)]
/// It's a "quoted" doc, with a \ backslash
pub struct A<'a, T: ?Sized + 'a> where T: Clone {
    r#type: &'a T,
    raw: [u8; 0x1F],
}

#[derive(tolvane::Display)]
/** Block
 * doc */
enum E {
    V = 1_000,
    W = b'a' as isize,
}
