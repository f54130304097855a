0// Messages a `///` line cannot spell exactly go to #[tolvane("...")], the
// literal kept as written where its value stays the same.
use thiserror::Error;

#[derive(Debug, Error)]
pub enum Spelling {
    #[error("plain text is a doc line")]
    Plain,
    #[error(" a blank before")]
    BlankBefore,
    #[error("a blank after ")]
    BlankAfter,
    #[error("two\nlines")]
    LineBreak,
    #[error("a\ttab")]
    Tab,
    #[error("/usr is missing")]
    Slash,
    #[error("*bold* text")]
    Star,
    #[error("!important")]
    Bang,
    #[error("")]
    Empty,
    #[error(r#"raw "quoted" {0}"#)]
    Raw(u8),
    #[error("escaped\t{}: \"{}\"", .0, .1)]
    EscapesKept(u8, u8),
    #[error("\u{7b}0} written with an escape, {}", .0)]
    EscapedBrace(u8),
    #[error("\u{7b}0}\t{}: a new literal", .0)]
    NewLiteral(u8),
    #[error("written
over two lines")]
    Multiline,
    #[error("\u{e9}t\u{e9} is spelled")]
    Unicode,
    #[error("no\u{a0}break")]
    NoBreakSpace,
    #[error("on the line of the variant")] OnOneLine,
    #[error(
        "wrapped by rustfmt {}",
        .0
    )]
    Wrapped(u8),
}
