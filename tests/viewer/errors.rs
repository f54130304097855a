/// Fine, still expanded
struct Good;

union Bits {
    int: u32,
    float: f32,
}

enum NoMessages {
    A,
    B(u8),
}

enum OneMissing {
    /// has one
    First,
    Second { code: u16 },
}

#[tolvane(42)]
struct NotAString;

/// Paragraph one
///
/// paragraph two
struct TwoParagraphs;
