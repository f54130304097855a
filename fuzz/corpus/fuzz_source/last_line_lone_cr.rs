// Mixed line ends: each block ends its lines as the line be// The mark's options stand for the derive's helper attributes.

// tolvane: Display, ignore_extra_doc_attributes
/// The first paragraph is the message.
///
/// The rest is the documentation of the type: {not} a placeholder.
pub struct Documented;

// tolvane: Display, ignore_extra_doc_attributes
pub enum Errors {
    /// not found: {5}
    ///
    /// Returned when the file is not there.
    NotFound(String),
    /// denied
    Denied,
}

// tolvane: Display, prefix_enum_doc_attributes
/// io error
pub enum Io {
    /// read
    Read,
}

// tolvane: Display
/// No option: a paragraph break fails.
///
/// More docs.
pub fore it.

// tolvane: Display
/// crlf {0}
pub struct Crlf(u8);

// tolself: Display
/// lf {0}
pub struct Lf(u8);

// tolvane: Display
/// last, no line bre// Mixed line ends: each block ends its lines as the line before it.

// tolvane: Display
/// crlf {0}
pub struct Crlf(u8);