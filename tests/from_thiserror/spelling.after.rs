// Messages a `///` line cannot spell exactly go to #[tolvane("...")], the
// literal kept as written where its value stays the same.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
pub enum Spelling {
    /// plain text is a doc line
    Plain,
    #[tolvane(" a blank before")]
    BlankBefore,
    #[tolvane("a blank after ")]
    BlankAfter,
    #[tolvane("two\nlines")]
    LineBreak,
    #[tolvane("a\ttab")]
    Tab,
    #[tolvane("/usr is missing")]
    Slash,
    #[tolvane("*bold* text")]
    Star,
    #[tolvane("!important")]
    Bang,
    #[tolvane("")]
    Empty,
    /// raw "quoted" {0}
    Raw(u8),
    #[tolvane("escaped\t{0}: \"{1}\"")]
    EscapesKept(u8, u8),
    /// {0} written with an escape, {0}
    EscapedBrace(u8),
    #[tolvane("{0}\t{0}: a new literal")]
    NewLiteral(u8),
    #[tolvane("written
over two lines")]
    Multiline,
    /// été is spelled
    Unicode,
    #[tolvane("no\u{a0}break")]
    NoBreakSpace,
    #[tolvane("on the line of the variant")] OnOneLine,
    /// wrapped by rustfmt {0}
    Wrapped(u8),
}
