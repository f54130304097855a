//! Items whose syntax the derive must parse: restricted visibility, higher-
//! ranked bounds, const defaults, discriminant expressions, every kind of
//! field type, attributes on generic parameters, qualified where clauses,
//! trailing separators. Fields are there for their syntax, not to be read.
#![allow(dead_code, clippy::type_complexity)]

use std::fmt::Debug;
use tolvane::Display;

pub trait Tr { type Assoc; }
impl Tr for u8 { type Assoc = u16; }
pub mod inner {
    use tolvane::Display;
    /// restricted {0}
    #[derive(Display)]
    pub(in crate::syntax::inner) struct R(pub(crate) u8);
    /// super {a}
    #[derive(Display)]
    pub(super) struct S { pub(self) a: u8 }

    pub(super) fn cases() -> String {
        format!("{} / {}", R(1), S { a: 2 })
    }
}
/// hrtb {0:?}
#[derive(Display)]
pub struct Hrtb<F>(F) where for<'a> F: Fn(&'a str) -> u8 + Debug;
/// defaults {0:?}
#[derive(Display)]
pub struct ConstDefault<const N: usize = 3>([u8; N]);
#[derive(Display)]
#[repr(u32)]
pub enum Disc {
    /// shifted
    A = 1 << 2,
    /// block
    B = { 3 + 4 },
    /// cast
    C = b'c' as u32,
}
/// types {a:?}
#[derive(Display)]
pub struct Types<'a, T: Tr, const N: usize> {
    a: [u8; 2 * 2],
    b: fn(&str) -> u8,
    c: Box<dyn Fn() + Send + 'a>,
    d: <T as Tr>::Assoc,
    e: (u8, (u16,), ()),
    f: &'a mut [&'a str],
    g: *const u8,
    h: std::marker::PhantomData<&'a T>,
    i: Option<Box<dyn for<'b> Fn(&'b u8) -> &'b u8>>,
    j: [u8; N],
}
/// param attrs {0}
#[derive(Display)]
pub struct ParamAttr<'a, #[cfg(not(target_os = "none"))] T>(T, std::marker::PhantomData<&'a ()>) where T: 'a;
/// qualified where {0:?}
#[derive(Display)]
pub struct QWhere<T: Tr>(T::Assoc) where T::Assoc: Debug, <T as Tr>::Assoc: Clone;
/// trailing commas {0}
#[derive(Display)]
pub struct Trailing<T,>(T,) where T: Clone + std::fmt::Display,;
/// unit with where
#[derive(Display)]
pub struct UnitWhere<T>(std::marker::PhantomData<T>) where T: Copy;
/// raw name
#[derive(Display)]
pub struct RawName { r#match: u8 }
/// maybe-const bounds {0}
#[derive(Display)]
pub struct Paren<T: (std::fmt::Display) + ?Sized>(Box<T>);
/// lifetimes bound {0}
#[derive(Display)]
pub struct Lt<'a, 'b: 'a, T: 'b + ?Sized + std::fmt::Display>(&'a &'b T);
/// size from a macro {0:?}
#[derive(Display)]
pub struct Macro(pub [u8; core::mem::size_of::<u32>()]);
/// generic args {0:?}
#[derive(Display)]
pub struct GArgs(Vec<Result<u8, Box<dyn std::error::Error + Send + Sync + 'static>>>);

#[test]
fn unusual_syntax_prints_its_messages() {
    fn first(text: &str) -> u8 {
        text.bytes().next().unwrap_or(0)
    }
    let hrtb = Hrtb(first as fn(&str) -> u8);
    assert!(hrtb.to_string().starts_with("hrtb 0x"));
    let cases = [
        (inner::cases(), "restricted 1 / super 2"),
        (ConstDefault([1, 2, 3]).to_string(), "defaults [1, 2, 3]"),
        (Disc::A.to_string(), "shifted"),
        (Disc::C.to_string(), "cast"),
        (ParamAttr::<u8>(7, std::marker::PhantomData).to_string(), "param attrs 7"),
        (QWhere::<u8>(9).to_string(), "qualified where 9"),
        (Trailing(1).to_string(), "trailing commas 1"),
        (Lt(&&'x').to_string(), "lifetimes bound x"),
        (Macro([0; 4]).to_string(), "size from a macro [0, 0, 0, 0]"),
        (GArgs(vec![Ok(1)]).to_string(), "generic args [Ok(1)]"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
    assert_eq!(Disc::B as u32, 7);
}
