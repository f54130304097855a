//! Encoding of the compiler's tokens into the core's input buffer (layout in
//! wire.rs).

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{MAGIC, TAG_GROUP, TAG_IDENT, TAG_LITERAL, TAG_PUNCT};

/// An encoded input and the spans its ids stand for.
pub(crate) struct Input {
    pub bytes: Vec<u8>,
    /// Indexed by span id: 0 call-site, 1 mixed-site, then one per token.
    pub spans: Vec<Span>,
}

/// Walks `input` once; every token tree gets the next span id.
///
/// The macro is built with the user's profile, unoptimised in a dev build,
/// so the walk does little per token: a tree's fixed fields are written as
/// one slice, and a stream's count is patched in after its trees rather than
/// collecting them first to count them.
pub(crate) fn encode(input: TokenStream) -> Input {
    let mut out = Writer {
        bytes: Vec::with_capacity(4096),
        spans: Vec::with_capacity(256),
    };
    out.spans.push(Span::call_site());
    out.spans.push(Span::mixed_site());
    out.bytes.extend_from_slice(MAGIC);
    // The span count is known only at the end; patched then.
    out.bytes.extend_from_slice(&[0; 4]);
    // Iterative: one level of the stack per open group, however deep.
    let mut stack = vec![out.stream(input)];
    while let Some(top) = stack.last_mut() {
        let tree = match top.trees.next() {
            Some(tree) => tree,
            None => {
                if let Some(done) = stack.pop() {
                    out.patch(done.count_at, done.count);
                }
                continue;
            }
        };
        top.count += 1;
        let span = out.span(tree.span());
        match tree {
            TokenTree::Group(group) => {
                let s = span.to_le_bytes();
                let delimiter = delimiter_value(group.delimiter());
                out.bytes.extend_from_slice(&[TAG_GROUP, s[0], s[1], s[2], s[3], delimiter]);
                let inner = out.stream(group.stream());
                stack.push(inner);
            }
            TokenTree::Ident(ident) => out.text(TAG_IDENT, span, &ident.to_string()),
            TokenTree::Punct(punct) => {
                let s = span.to_le_bytes();
                // Punctuation characters are ASCII.
                let ch = punct.as_char() as u8;
                let spacing = match punct.spacing() {
                    Spacing::Alone => 0,
                    Spacing::Joint => 1,
                };
                out.bytes.extend_from_slice(&[TAG_PUNCT, s[0], s[1], s[2], s[3], ch, spacing]);
            }
            TokenTree::Literal(literal) => out.text(TAG_LITERAL, span, &literal.to_string()),
        }
    }
    let span_count = length(out.spans.len());
    out.patch(MAGIC.len(), span_count);
    Input {
        bytes: out.bytes,
        spans: out.spans,
    }
}

struct Writer {
    bytes: Vec<u8>,
    spans: Vec<Span>,
}

/// A stream being written: its remaining trees, where its count goes and
/// how many trees it had so far.
struct Frame {
    trees: proc_macro::token_stream::IntoIter,
    count_at: usize,
    count: u32,
}

impl Writer {
    /// A tree with a text field: tag, span, length and the text.
    fn text(&mut self, tag: u8, span: u32, text: &str) {
        let s = span.to_le_bytes();
        let n = length(text.len()).to_le_bytes();
        self.bytes
            .extend_from_slice(&[tag, s[0], s[1], s[2], s[3], n[0], n[1], n[2], n[3]]);
        self.bytes.extend_from_slice(text.as_bytes());
    }

    fn span(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        length(self.spans.len() - 1)
    }

    /// Reserves the count of `stream`'s trees and returns them to be walked.
    fn stream(&mut self, stream: TokenStream) -> Frame {
        let count_at = self.bytes.len();
        self.bytes.extend_from_slice(&[0; 4]);
        Frame {
            trees: stream.into_iter(),
            count_at,
            count: 0,
        }
    }

    fn patch(&mut self, at: usize, value: u32) {
        let value = value.to_le_bytes();
        self.bytes[at] = value[0];
        self.bytes[at + 1] = value[1];
        self.bytes[at + 2] = value[2];
        self.bytes[at + 3] = value[3];
    }
}

fn delimiter_value(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn length(n: usize) -> u32 {
    u32::try_from(n).unwrap_or_else(|_| {
        panic!("tolvane internal error: the item is too large for the token buffer")
    })
}
