//! Messages and fields written on different sides of a `macro_rules!`
//! boundary, through the real compiler: a placeholder that names a field
//! finds the field's binding wherever each was written.

use tolvane::Display;

/// The caller's message over the fields the macro's body writes.
macro_rules! caller_message {
    ($name:ident, $doc:literal) => {
        #[doc = $doc]
        #[derive(Display)]
        pub struct $name {
            pub code: u32,
        }
    };
}
caller_message!(Status, "status {code}");

macro_rules! caller_message_positional {
    ($name:ident, $doc:literal) => {
        #[doc = $doc]
        #[derive(Display)]
        pub struct $name(pub u32, pub &'static str);
    };
}
caller_message_positional!(Pair, "{0} and {1:?}");

macro_rules! caller_expression {
    ($name:ident, $doc:expr) => {
        #[derive(Display)]
        #[doc = $doc]
        pub struct $name {
            pub code: u32,
        }
    };
}
caller_expression!(FromExpr, "expr {code}");

macro_rules! caller_attribute {
    ($name:ident, $msg:literal) => {
        #[derive(Display)]
        #[tolvane($msg)]
        pub struct $name(pub u8);
    };
}
caller_attribute!(Attributed, "attribute {0:>3}");

macro_rules! caller_variants {
    ($name:ident, $io:literal, $parse:literal) => {
        #[derive(Display)]
        pub enum $name {
            #[doc = $io]
            Io { path: &'static str },
            #[tolvane($parse)]
            Parse(usize, usize),
        }
    };
}
caller_variants!(Fault, "cannot read {path}", "at {0}:{1}");

/// The macro body's message over the fields the caller names.
macro_rules! caller_fields {
    ($name:ident { $($field:ident : $ty:ty),* }) => {
        /// code {code} ({detail})
        #[derive(Display)]
        pub struct $name { $(pub $field: $ty),* }
    };
}
caller_fields!(Detailed { code: u32, detail: &'static str });

macro_rules! prefixed_variants {
    ($name:ident, $($variant:ident ( $ty:ty ) = $doc:literal),*) => {
        #[derive(Display)]
        #[prefix_enum_doc_attributes]
        /// {0}
        pub enum $name { $(#[doc = $doc] $variant($ty)),* }
    };
}
prefixed_variants!(Tagged, Number(u8) = "number {0}", Word(&'static str) = "word {0:?}");

/// A field named `formatter` from the macro's body, named by the caller's
/// message, and the method's own parameter on neither side.
macro_rules! caller_message_formatter {
    ($name:ident, $doc:literal) => {
        #[doc = $doc]
        #[derive(Display)]
        pub struct $name {
            pub formatter: &'static str,
        }
    };
}
caller_message_formatter!(Tool, "tool {formatter}");

/// A name that is no field keeps the message's scope: the constant is the
/// caller's.
const LIMIT: usize = 16;
caller_message!(Limited, "{code} of at most {LIMIT}");

#[test]
fn placeholders_cross_macro_boundaries() {
    let cases: Vec<(String, &str)> = vec![
        (Status { code: 7 }.to_string(), "status 7"),
        (Pair(1, "x").to_string(), "1 and \"x\""),
        (FromExpr { code: 8 }.to_string(), "expr 8"),
        (Attributed(5).to_string(), "attribute   5"),
        (Fault::Io { path: "a.toml" }.to_string(), "cannot read a.toml"),
        (Fault::Parse(3, 9).to_string(), "at 3:9"),
        (Detailed { code: 2, detail: "disk" }.to_string(), "code 2 (disk)"),
        (Tagged::Number(4).to_string(), "4: number 4"),
        (Tagged::Word("w").to_string(), "w: word \"w\""),
        (Limited { code: 3 }.to_string(), "3 of at most 16"),
        (Tool { formatter: "fmt" }.to_string(), "tool fmt"),
    ];
    for (got, want) in cases {
        assert_eq!(got, want);
    }
}
