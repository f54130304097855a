//! The byte layout shared with the core, core/src/wire.hpp:
//!
//! ```text
//! input:   "TLV1" u32:span_count stream
//! output:  "TLV1" u8:status (0 tokens, 1 failure, 2 tokens with derived spans) then a
//!          stream, or a failure record, or u32:n (u32:located u32:resolved)*n stream
//! failure: u32:first u32:last (span range at fault, call-site if none) u32:len + UTF-8 message
//! stream:  u32:count tree*
//! tree:    u8:tag u32:span then group: u8:delimiter stream | ident, literal: u32:len bytes
//!          | punct: u8:char u8:spacing | text: u32:len bytes
//! ```
//!
//! A text entry (results only, span always call-site) is ASCII source text
//! of one or more call-site trees, which `TokenStream::from_str` rebuilds in
//! one call into the compiler instead of one call per token.
//!
//! With derived spans, the id span_count + k stands for the k-th pair's span:
//! `located.resolved_at(resolved)`, where a message's placeholder names a
//! binding written in another hygiene context (a macro's caller or body).
//!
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

/// Groups nested deeper than this never come from the core (its
/// `max_nesting_depth`): the decoder, which reads a group by a call of its
/// own, refuses them.
pub(crate) const MAX_NESTING_DEPTH: usize = 256;
