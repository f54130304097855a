// Items whose tokens the compiler and the viewer's lexer must agree on.
// Every item carries `#[derive(lexcheck::Tokens)]`, which the viewer drops as
// the compiler does before it calls a derive.

#[derive(lexcheck::Tokens)]
/// A line doc with "quotes", a \ backslash, a	tab and é ü
///no blank after the slashes
#[doc = "explicit doc"]
#[doc = r#"raw "doc""#]
pub struct LineDocs;

#[derive(lexcheck::Tokens)]
/** Block doc:
 *
 * {0} bytes "missing" */
struct BlockDoc(u32);

#[derive(lexcheck::Tokens)]
/**/
/***/
/****/
//// four slashes: no doc
/* /* nested */ comment */
struct Comments;

#[derive(lexcheck::Tokens)]
#[allow(dead_code)]
#[repr(isize)]
pub(crate) enum Literals<'a, T: 'a + ?Sized, const N: usize = 3>
where
    T: core::fmt::Debug,
    for<'b> &'b T: Clone,
{
    Chars = 'a' as isize + '\n' as isize + '\u{1F600}' as isize + b'x' as isize,
    Ints = 0x1F + 0o17 + 0b1010 + 1_000 + 7u8 as isize,
    Shifts = 1 << 2 >> 1,
    Negative = -3,
    Floats = (1.5e3_f64 as isize) + (2.0 as isize) + (1e-3 as isize),
    Strings { a: &'a T, b: [u8; N] } = { let _ = ("s", r"r", r##"h"#"##, b"b", br#"br"#, c"c", cr"cr"); 9 },
    #[doc = "variant"]
    Tuple(&'a str, fn(u8) -> u8, Box<dyn Fn(&str) -> bool + 'a>) = 10,
}

#[derive(lexcheck::Tokens)]
struct Punctuation {
    r#type: ::std::vec::Vec<u8>,
    range: std::ops::RangeInclusive<u8>,
    path: <Vec<u8> as IntoIterator>::Item,
    shifted: [u8; 1 << 3 >> 1 & 0xF | 2 ^ 1],
    ops: [u8; { 1 + 2 * 3 / 1 % 4 - 1 != 0 && 2 >= 1 || 3 <= 4 } as usize],
}

#[derive(lexcheck::Tokens)]
union Unicode {
    größe: u32,
    _x: f32,
}
