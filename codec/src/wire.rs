//! The contract with the core, in Rust: the constants of the byte layout
//! that crosses the C ABI, as core/include/tolvane/wire.hpp defines them.
//! That header holds the one description of the layout (what each entry
//! is, the text runs of a result, the derived spans, what a decoder
//! refuses); `tests/wire_contract.rs` checks every constant here against it.
//! Integers are little-endian.

pub(crate) const MAGIC: &[u8; 4] = b"TLV1";

pub(crate) const STATUS_TOKENS: u8 = 0;
pub(crate) const STATUS_FAILURE: u8 = 1;
pub(crate) const STATUS_DERIVED_SPANS: u8 = 2;

pub(crate) const TAG_GROUP: u8 = 0;
pub(crate) const TAG_IDENT: u8 = 1;
pub(crate) const TAG_PUNCT: u8 = 2;
pub(crate) const TAG_LITERAL: u8 = 3;
pub(crate) const TAG_TEXT: u8 = 4;

pub(crate) const DELIMITER_PARENTHESIS: u8 = 0;
pub(crate) const DELIMITER_BRACE: u8 = 1;
pub(crate) const DELIMITER_BRACKET: u8 = 2;
pub(crate) const DELIMITER_NONE: u8 = 3;

pub(crate) const SPACING_ALONE: u8 = 0;
pub(crate) const SPACING_JOINT: u8 = 1;

/// Span id 0: the call-site span, the only one a text entry may have.
pub(crate) const CALL_SITE_SPAN_ID: usize = 0;

/// The largest span count an input may declare: the core leaves the ids
/// after it to the spans it derives, and refuses a count above it.
pub(crate) const MAX_INPUT_SPAN_COUNT: u32 = 0x8000_0000;

/// Groups nested deeper than this never come from the core: the decoder,
/// which reads a group by a call of its own, refuses them. A group's depth
/// counts itself and every group around it (a group at the top of the
/// result is at depth 1), as everywhere the limit is kept.
pub(crate) const MAX_NESTING_DEPTH: usize = 256;

/// The names that `r#` cannot make raw identifiers of.
pub(crate) const NOT_RAW_NAMES: [&str; 5] = ["_", "crate", "self", "super", "Self"];

/// What an identifier's text is.
#[derive(Clone, Copy)]
pub(crate) enum IdentKind {
    Plain,
    /// Written with its `r#`.
    Raw,
}

/// What `text` is when it is an identifier the decoder may build, raw ones
/// written with their `r#`: the core's `wire::is_valid_ident`, ASCII rules
/// with other characters left to the compiler (tests/contract/identifiers.txt
/// holds both to the same cases). A loop over bytes: a UTF-8 sequence's
/// bytes are all non-ASCII, so they pass as the rule says.
#[inline(always)]
pub(crate) fn ident_kind(text: &str) -> Option<IdentKind> {
    let bytes = text.as_bytes();
    let raw = bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#';
    let mut i = if raw { 2 } else { 0 };
    // The first byte: what the loop takes, but a digit.
    let mut valid = i < bytes.len() && matches!(bytes[i], 0x80..|b'a'..=b'z'| b'A'..=b'Z' | b'_');
    while valid && i < bytes.len() {
        valid = matches!(bytes[i], 0x80.. | b'a'..=b'z' | b'A'..=b'Z' | b'0'..=b'9' | b'_');
        i += 1;
    }
    if !valid {
        return None;
    }
    if !raw {
        return Some(IdentKind::Plain);
    }
    if NOT_RAW_NAMES.contains(&&text[2..]) {
        return None;
    }
    Some(IdentKind::Raw)
}

/// Rust's punctuation characters, the only ones a punct entry may hold.
#[inline(always)]
pub(crate) const fn is_rust_punct(c: u8) -> bool {
    matches!(
        c,
        b'=' | b'<'
            | b'>'
            | b'!'
            | b'~'
            | b'+'
            | b'-'
            | b'*'
            | b'/'
            | b'%'
            | b'^'
            | b'&'
            | b'|'
            | b'@'
            | b'.'
            | b','
            | b';'
            | b':'
            | b'#'
            | b'$'
            | b'?'
            | b'\''
    )
}
