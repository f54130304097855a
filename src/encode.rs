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
pub(crate) fn encode(input: TokenStream) -> Input {
    let mut out = Writer {
        bytes: Vec::new(),
        spans: vec![Span::call_site(), Span::mixed_site()],
    };
    out.bytes.extend_from_slice(MAGIC);
    // The span count is known only at the end; patched then.
    out.u32(0);
    // Iterative: one level of the stack per open group, however deep.
    let mut stack = vec![out.stream(input)];
    while let Some(top) = stack.last_mut() {
        let Some(tree) = top.next() else {
            stack.pop();
            continue;
        };
        let span = out.span(tree.span());
        match tree {
            TokenTree::Group(group) => {
                out.bytes.push(TAG_GROUP);
                out.u32(span);
                out.bytes.push(delimiter_value(group.delimiter()));
                let inner = out.stream(group.stream());
                stack.push(inner);
            }
            TokenTree::Ident(ident) => {
                out.bytes.push(TAG_IDENT);
                out.u32(span);
                out.text(&ident.to_string());
            }
            TokenTree::Punct(punct) => {
                out.bytes.push(TAG_PUNCT);
                out.u32(span);
                // Punctuation characters are ASCII.
                out.bytes.push(punct.as_char() as u8);
                out.bytes.push(match punct.spacing() {
                    Spacing::Alone => 0,
                    Spacing::Joint => 1,
                });
            }
            TokenTree::Literal(literal) => {
                out.bytes.push(TAG_LITERAL);
                out.u32(span);
                out.text(&literal.to_string());
            }
        }
    }
    let span_count = length(out.spans.len()).to_le_bytes();
    out.bytes[MAGIC.len()..MAGIC.len() + 4].copy_from_slice(&span_count);
    Input {
        bytes: out.bytes,
        spans: out.spans,
    }
}

struct Writer {
    bytes: Vec<u8>,
    spans: Vec<Span>,
}

impl Writer {
    fn u32(&mut self, value: u32) {
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }

    fn text(&mut self, text: &str) {
        self.u32(length(text.len()));
        self.bytes.extend_from_slice(text.as_bytes());
    }

    fn span(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        length(self.spans.len() - 1)
    }

    /// Writes the count of `stream`'s trees and returns them to be walked.
    fn stream(&mut self, stream: TokenStream) -> std::vec::IntoIter<TokenTree> {
        let trees: Vec<TokenTree> = stream.into_iter().collect();
        self.u32(length(trees.len()));
        trees.into_iter()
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
