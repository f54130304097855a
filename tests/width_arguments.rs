//! Format options that name a field as the width or precision (`{x:>w$}`),
//! through the real compiler. The derive moves only `x` out of the message,
//! so `w` is found by the compiler's implicit capture of format arguments,
//! which Rust 1.63 refuses in a format string made by a macro ("there is no
//! argument named `w`"): the oldest-compiler run in tests/msrv.sh leaves
//! this file out.

use tolvane::Display;

#[derive(Display)]
/// {x:>w$}|{x:<w$}|{{x}}
struct Width {
    x: u8,
    w: usize,
}

#[derive(Display)]
#[tolvane("{value:.digits$} ({value:>width$.digits$})")]
struct Precision {
    value: f64,
    digits: usize,
    width: usize,
}

#[derive(Display)]
enum Column {
    /// [{text:^width$}]
    Centred { text: &'static str, width: usize },
    /// [{0:>1$}]
    #[tolvane("[{text:>width$}]")]
    Right { text: &'static str, width: usize },
}

#[test]
fn width_and_precision_come_from_fields() {
    let cases: Vec<(Box<dyn std::fmt::Display>, &str)> = vec![
        (Box::new(Width { x: 7, w: 3 }), "  7|7  |{x}"),
        (Box::new(Precision { value: 2.0 / 3.0, digits: 2, width: 6 }), "0.67 (  0.67)"),
        (Box::new(Column::Centred { text: "ab", width: 6 }), "[  ab  ]"),
        (Box::new(Column::Right { text: "ab", width: 4 }), "[  ab]"),
    ];
    for (value, expected) in cases {
        assert_eq!(value.to_string(), expected);
    }
}
