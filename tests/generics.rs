//! Generic items get Display bounds for their unbounded type parameters.

use std::fmt::Debug;
use tolvane::Display;

#[derive(Display)]
/// Disk {name} is full
struct Disk<T> {
    name: T,
}

#[derive(Display)]
/// {0:?} then {1}
struct Bounded<T: Debug, U>(T, U);

#[derive(Display)]
/// {text} ({bytes:?})
struct Borrowed<'a, const N: usize> {
    text: &'a str,
    bytes: [u8; N],
}

#[derive(Display)]
/// default {0}
struct Defaulted<T = String>(T);

#[derive(Display)]
/// where {0:?} and {1}
struct Where<A, B>(A, B)
where
    A: Debug;

#[derive(Display)]
/// lifetime-bounded {0}
struct LifetimeBounded<'a, T: 'a>(&'a T);

#[derive(Display)]
/// predicate on other type {0:?}
struct OtherPredicate<T>(Vec<T>)
where
    Vec<T>: Debug;

#[derive(Display)]
/// unsized {0}
struct Unsized<'a, T: ?Sized + std::fmt::Display>(&'a T);

#[derive(Display)]
enum Either<L, R: Debug> {
    /// left {0}
    Left(L),
    /// right {0:?}
    Right(R),
    /// both {l} and {r:?}
    Both { l: L, r: R },
}

#[derive(Display)]
#[prefix_enum_doc_attributes]
/// wrapped
enum Wrapped<'a, E, const C: char>
where
    E: 'a,
{
    /// {0} ({1})
    Inner(&'a E, char),
}

#[test]
fn generic_items_print_with_display_types() {
    let cases: Vec<(Box<dyn std::fmt::Display>, &str)> = vec![
        (Box::new(Disk { name: "sda" }), "Disk sda is full"),
        (Box::new(Disk { name: 7 }), "Disk 7 is full"),
        (Box::new(Bounded(vec![1], 2.5)), "[1] then 2.5"),
        (Box::new(Borrowed { text: "abc", bytes: [1, 2] }), "abc ([1, 2])"),
        (Box::new(Defaulted(String::from("x"))), "default x"),
        (Box::new(Where(Some(1), 'b')), "where Some(1) and b"),
        (Box::new(LifetimeBounded(&5)), "lifetime-bounded 5"),
        (Box::new(OtherPredicate(vec![1, 2])), "predicate on other type [1, 2]"),
        (Box::new(Unsized::<str>("dyn")), "unsized dyn"),
        (Box::new(Either::<u8, ()>::Left(1)), "left 1"),
        (Box::new(Either::<u8, ()>::Right(())), "right ()"),
        (Box::new(Either::Both { l: "l", r: "r" }), "both l and \"r\""),
        (Box::new(Wrapped::<_, 'c'>::Inner(&"e", 'c')), "wrapped: e (c)"),
    ];
    for (value, expected) in cases {
        assert_eq!(value.to_string(), expected);
    }
}
