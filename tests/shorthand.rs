//! Fields named in messages, through the real compiler.

use tolvane::Display;

#[derive(Display)]
/// Disk {name} is full ({used:>8} of {cap:?} bytes)
struct Disk {
    name: String,
    used: u64,
    cap: u64,
}

#[derive(Display)]
/// {0} failed after {1} tries
struct Retry(String, u32);

#[derive(Display)]
/// [{0:>8}] [{0:<4}] [{0:^5}] [{0:08.3}]
struct Padded(f64);

#[derive(Display)]
#[tolvane("{name}{name}")]
struct Twice {
    name: char,
}

#[derive(Display)]
/** {kind}:
 * {detail:?} */
struct Block {
    kind: &'static str,
    detail: &'static str,
}

#[derive(Display)]
enum Shapes {
    /// tuple {0} and {1:?}
    Tuple(u8, &'static str),
    /// named {a:>3} and {b}
    Named { a: u8, b: char },
    #[tolvane("attr {0}")]
    Attr(i32),
}

#[derive(Display)]
#[prefix_enum_doc_attributes]
#[tolvane("code {{E}}")]
enum Prefixed {
    /// {0}
    V(u8),
}

#[test]
fn placeholders_print_the_fields() {
    let cases: Vec<(Box<dyn std::fmt::Display>, &str)> = vec![
        (
            Box::new(Disk { name: "sda".into(), used: 42, cap: 100 }),
            "Disk sda is full (      42 of 100 bytes)",
        ),
        (Box::new(Retry("upload".into(), 3)), "upload failed after 3 tries"),
        (Box::new(Padded(1.5)), "[     1.5] [1.5 ] [ 1.5 ] [0001.500]"),
        (Box::new(Twice { name: 'n' }), "nn"),
        (Box::new(Block { kind: "io", detail: "eof" }), "io:\n\"eof\""),
        (Box::new(Shapes::Tuple(1, "s")), "tuple 1 and \"s\""),
        (Box::new(Shapes::Named { a: 5, b: 'b' }), "named   5 and b"),
        (Box::new(Shapes::Attr(-3)), "attr -3"),
        (Box::new(Prefixed::V(9)), "code {E}: 9"),
    ];
    for (value, expected) in cases {
        assert_eq!(value.to_string(), expected);
    }
}
