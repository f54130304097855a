//! Enum messages through the real compiler.

use tolvane::Display;

#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
/// storage fault
enum Fault {
    /// disk full
    Full,
    /// io failed
    Io(std::io::Error),
    /// quota exceeded
    Quota { used: u64, limit: u64 },
    /// empty tuple
    EmptyTuple(),
    /// empty braces
    EmptyBraces {},
}

#[derive(Debug, Display)]
/// this enum message is not used without the prefix switch
enum Plain {
    /// disk full
    Full,
    /// io failed: {0}
    Io(std::io::Error),
    #[tolvane("quota {used} of {limit}")]
    Quota { used: u64, limit: u64 },
}

#[derive(Display)]
#[tolvane("explicit")]
#[prefix_enum_doc_attributes]
enum ExplicitPrefix {
    /// variant
    Variant,
}

#[derive(Display, Clone, Copy)]
#[repr(u8)]
enum Code {
    /// first
    First = 1,
    /// tenth
    Tenth = 10,
}

#[derive(Display)]
enum Twelve {
    /// {0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{11}
    All(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8),
}

// Eighteen fields and a message long enough that source mode breaks the
// pattern and the write! call over lines (tests/source_mode holds the same).
#[derive(Display)]
enum WideVariant {
    /// "{0}" then "{17}", in a message long enough to break the call
    Eighteen(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8),
}

#[derive(Display)]
#[allow(dead_code)]
enum Never {}

#[derive(Display)]
#[prefix_enum_doc_attributes]
#[allow(dead_code)]
enum NeverPrefixed {}

#[derive(Display)]
#[ignore_extra_doc_attributes]
enum Paragraphs {
    /// first paragraph
    ///
    /// second paragraph
    Only,
}

// A variant's field named `formatter` leaves the method's parameter alone,
// with the prefix written before it too.
#[derive(Display)]
#[prefix_enum_doc_attributes]
/// tool
enum Tool {
    /// {formatter} exited with {status}
    Formatter { formatter: &'static str, status: i32 },
    /// the code formatter could not run
    #[allow(dead_code)]
    Unused { formatter: &'static str },
    /// positional {0}
    Positional(&'static str),
}

fn io_error() -> std::io::Error {
    std::io::Error::new(std::io::ErrorKind::Other, "broken pipe")
}

#[test]
fn every_variant_shape_prints_with_and_without_the_prefix() {
    let cases: Vec<(Box<dyn std::fmt::Display>, &str)> = vec![
        (Box::new(Fault::Full), "storage fault: disk full"),
        (Box::new(Fault::Io(io_error())), "storage fault: io failed"),
        (Box::new(Fault::Quota { used: 1, limit: 2 }), "storage fault: quota exceeded"),
        (Box::new(Fault::EmptyTuple()), "storage fault: empty tuple"),
        (Box::new(Fault::EmptyBraces {}), "storage fault: empty braces"),
        (Box::new(Plain::Full), "disk full"),
        (Box::new(Plain::Io(io_error())), "io failed: broken pipe"),
        (Box::new(Plain::Quota { used: 3, limit: 4 }), "quota 3 of 4"),
        (Box::new(ExplicitPrefix::Variant), "explicit: variant"),
        (Box::new(Code::First), "first"),
        (Box::new(Code::Tenth), "tenth"),
        (Box::new(Twelve::All(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2)), "012345678912"),
        (
            Box::new(WideVariant::Eighteen(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18)),
            "\"1\" then \"18\", in a message long enough to break the call",
        ),
        (Box::new(Paragraphs::Only), "first paragraph"),
        (Box::new(Tool::Formatter { formatter: "rustfmt", status: 2 }), "tool: rustfmt exited with 2"),
        (Box::new(Tool::Unused { formatter: "rustfmt" }), "tool: the code formatter could not run"),
        (Box::new(Tool::Positional("p")), "tool: positional p"),
    ];
    for (value, expected) in cases {
        assert_eq!(value.to_string(), expected);
    }
    assert_eq!(Code::Tenth as u8, 10);
}

#[test]
fn a_failing_prefix_write_stops_the_message() {
    // A formatter whose sink refuses writes after n bytes.
    struct Limited(usize, String);
    impl std::fmt::Write for Limited {
        fn write_str(&mut self, s: &str) -> std::fmt::Result {
            if self.1.len() + s.len() > self.0 {
                return Err(std::fmt::Error);
            }
            self.1.push_str(s);
            Ok(())
        }
    }
    let mut sink = Limited(13, String::new());
    assert!(std::fmt::write(&mut sink, format_args!("{}", Fault::Full)).is_err());
    assert_eq!(sink.1, "storage fault");
}
