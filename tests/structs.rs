//! Struct messages through the real compiler.

use tolvane::Display;

#[derive(Display)]
/// Disk is full
struct DiskFull;

#[derive(Display)]
/** Disk full:
 *
 * try again */
struct Block;

#[derive(Display)]
#[tolvane("explicit (parentheses)")]
struct ParenAttr;

#[derive(Display)]
#[tolvane["explicit [brackets]"]]
struct BracketAttr;

#[derive(Display)]
#[tolvane{"explicit {{braces}}"}]
struct BraceAttr;

#[derive(Display)]
#[tolvane(r#"raw "quoted" *text*"#)]
struct RawAttr;

#[derive(Display)]
/// Ignored in favour of the attribute
///
#[tolvane("the attribute wins")]
struct AttrWins;

#[derive(Display)]
#[ignore_extra_doc_attributes]
/// Disk is full
///
/// This paragraph is documentation only.
struct Ignored;

#[derive(Display)]
/// Disk is
/// full: "quoted" \ and {{braces}}
struct Joined;

#[derive(Display)]
/// Tuple
struct Tuple(u8, String);

#[derive(Display)]
/// Named
struct Named {
    _a: u8,
    pub _b: String,
}

#[derive(Display)]
/// Empty braces
struct EmptyBraces {}

#[derive(Display)]
/// Empty parentheses
struct EmptyParens();

macro_rules! documented {
    ($text:expr, $name:ident) => {
        #[derive(Display)]
        #[doc = $text]
        struct $name;
    };
}
documented!("Made by a macro", FromMacro);

#[allow(dead_code)]
#[derive(Display)]
struct NoMessage;

// Fields named like what the generated method names: its parameter
// `formatter` is the derive's own, so a field of that name neither shadows it
// nor is shadowed by it, used in the message or not.
/// the code formatter could not run
#[derive(Display)]
struct FormatterUnused {
    #[allow(dead_code)]
    formatter: String,
    #[allow(dead_code)]
    status: i32,
}

/// {formatter} exited with {status}
#[derive(Display)]
struct FormatterUsed {
    formatter: String,
    status: i32,
}

/// {formatter:?} by its raw name
#[derive(Display)]
struct RawFormatter {
    r#formatter: &'static str,
}

/// {f} {self_} {__formatter} {fmt}
#[derive(Display)]
struct NearNames {
    f: u8,
    self_: u8,
    __formatter: u8,
    fmt: u8,
}

// Messages long enough that source mode breaks their write! call over lines
// (tests/source_mode holds the same items): every character as the derive's.
#[derive(Display)]
/// the key "{key}" is not valid for section "{section}" in the configuration file
struct QuotedKey {
    key: &'static str,
    section: &'static str,
}

#[derive(Display)]
#[allow(clippy::tabs_in_doc_comments)]
/// C:\Users\{0}\conf, \n and \t,	a tab, {{braces}} {{{0:?}}} «ünï»
struct Escapes(&'static str);

#[derive(Display)]
/** first about {0}, "quoted", a \ backslash:
 *
 * the second names {1} */
struct Paragraphs(u8, u8);

#[derive(Display)]
/// 日本語のメッセージ {0} と {1} です、よろしく
struct Wide(u8, u8);

#[derive(Display)]
/// {0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{11}{12}{13}{14}{15}{16}{17}{18}{19}{20}{21}{22}{23}
#[rustfmt::skip]
struct TwentyFour(
    u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8,
);

#[derive(Display)]
/// {first} and {second}
struct LongGenerics<
    FirstParameterWithALongName,
    SecondParameterWithALongName,
    ThirdParameterWithALongName,
> {
    first: FirstParameterWithALongName,
    second: SecondParameterWithALongName,
    #[allow(dead_code)]
    third: ThirdParameterWithALongName,
}

#[test]
fn structs_print_their_messages() {
    let cases: &[(&dyn std::fmt::Display, &str)] = &[
        (&DiskFull, "Disk is full"),
        (&Block, "Disk full:\n\ntry again"),
        (&ParenAttr, "explicit (parentheses)"),
        (&BracketAttr, "explicit [brackets]"),
        (&BraceAttr, "explicit {braces}"),
        (&RawAttr, "raw \"quoted\" *text*"),
        (&AttrWins, "the attribute wins"),
        (&Ignored, "Disk is full"),
        (&Joined, "Disk is full: \"quoted\" \\ and {braces}"),
        (&Tuple(1, String::new()), "Tuple"),
        (&Named { _a: 1, _b: String::new() }, "Named"),
        (&EmptyBraces {}, "Empty braces"),
        (&EmptyParens(), "Empty parentheses"),
        (&FromMacro, "Made by a macro"),
        (&FormatterUnused { formatter: "rustfmt".into(), status: 1 }, "the code formatter could not run"),
        (&FormatterUsed { formatter: "rustfmt".into(), status: 2 }, "rustfmt exited with 2"),
        (&RawFormatter { r#formatter: "x" }, "\"x\" by its raw name"),
        (&NearNames { f: 1, self_: 2, __formatter: 3, fmt: 4 }, "1 2 3 4"),
        (
            &QuotedKey { key: "k", section: "s" },
            "the key \"k\" is not valid for section \"s\" in the configuration file",
        ),
        (&Escapes("me"), "C:\\Users\\me\\conf, \\n and \\t,\ta tab, {braces} {\"me\"} «ünï»"),
        (&Paragraphs(1, 2), "first about 1, \"quoted\", a \\ backslash:\n\nthe second names 2"),
        (&Wide(1, 2), "日本語のメッセージ 1 と 2 です、よろしく"),
        (
            &TwentyFour(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3),
            "012345678901234567890123",
        ),
        (&LongGenerics { first: 1, second: "two", third: 3 }, "1 and two"),
    ];
    for (value, expected) in cases {
        assert_eq!(value.to_string(), *expected);
    }
}

struct Probe<T>(T);
trait ViaDisplay {
    fn kind(&self) -> &'static str {
        "Display"
    }
}
impl<T: std::fmt::Display> ViaDisplay for Probe<T> {}
trait ViaAnything {
    fn kind(&self) -> &'static str {
        "not Display"
    }
}
impl<T> ViaAnything for &Probe<T> {}

#[test]
// The borrow is the probe's: without it, the call on `Probe(NoMessage)`
// finds no method at all.
#[allow(clippy::needless_borrow)]
fn a_struct_without_message_gets_no_impl() {
    // Method lookup tries `Probe<T>` (ViaDisplay, when T is Display) before
    // the autoref'd `&Probe<T>` (ViaAnything).
    assert_eq!((&Probe(DiskFull)).kind(), "Display");
    assert_eq!((&Probe(NoMessage)).kind(), "not Display");
}
