//! Error types as a crate writes them: some derive Display, the others
//! document themselves in paragraphs and never ask for the derive.

use core::fmt;

/// A parse error.
///
/// Its Display is written by hand below.
#[derive(Debug, Clone)]
pub struct ParseError {
    pub line: u32,
}

impl fmt::Display for ParseError {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "parse error on line {}", self.line)
    }
}

/// Disk {0} is full
#[derive(Debug, Display)]
pub struct DiskFull(pub String);

/// How a request ended.
///
/// No variant has a doc comment.
pub enum Outcome {
    Done,
    Failed,
}

#[derive(tolvane::Display)]
enum Fault {
    /// quota exceeded
    Quota,
    /// io failed: {0}
    Io(String),
}

/// Bits of a number.
///
/// A union, which the derive refuses.
#[derive(Clone, Copy)]
union Bits {
    int: u32,
    float: f32,
}

/// Names like Display that are not Display.
///
/// The last segment of each path is what counts.
#[derive(MyDisplay, Display::Helper, DisplayExt)]
struct LookAlike;

/// Behind cfg_attr, whose condition the viewer cannot know.
///
/// So it counts as not derived.
#[cfg_attr(feature = "display", derive(Display))]
struct Conditional;

/// Retry after {seconds} seconds
#[derive(Clone)]
#[derive(::tolvane::Display)]
pub(crate) struct Retry {
    seconds: u64,
}

/// An empty derive list.
///
/// Derives nothing.
#[derive()]
struct Nothing;

/// Raw {0}
#[derive(Debug, r#Display,)]
struct Raw(u8);
