//! Encoding of the compiler's tokens into the core's input buffer (layout in
//! core/include/tolvane/wire.hpp, its constants in wire.rs).

use std::fmt::{self, Write};

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{
    DELIMITER_BRACE, DELIMITER_BRACKET, DELIMITER_NONE, DELIMITER_PARENTHESIS, MAGIC,
    MAX_INPUT_SPAN_COUNT, SPACING_ALONE, SPACING_JOINT, TAG_GROUP, TAG_IDENT, TAG_LITERAL,
    TAG_PUNCT,
};

/// An encoded input and the spans its ids stand for.
pub struct Input {
    pub bytes: Vec<u8>,
    /// Indexed by span id: 0 call-site, 1 mixed-site, then one per token.
    pub spans: Vec<Span>,
}

/// Walks `input` once; every token tree gets the next span id.
///
/// The macro is built with the user's profile, unoptimised in a dev build,
/// where every layer of a generic helper is a real call and the standard
/// library's copies check their preconditions on each use. So the walk
/// writes bytes one at a time into a boxed slice (whose indexing is built
/// in), has identifiers and literals print themselves straight into it with
/// no string of their own, and patches a stream's count in after its trees
/// rather than collecting them first to count them.
#[must_use]
pub fn encode(input: TokenStream) -> Input {
    let mut out = Writer {
        bytes: vec![0; 1024].into_boxed_slice(),
        at: 0,
        spans: Vec::with_capacity(256),
    };
    out.spans.push(Span::call_site());
    out.spans.push(Span::mixed_site());
    for &b in MAGIC {
        out.byte(b);
    }
    // The span count is known only at the end; patched then.
    out.u32(0);
    // Iterative: one level of the stack per open group, however deep.
    let mut stack = vec![out.stream(input)];
    while let Some(top) = stack.last_mut() {
        let tree = if let Some(tree) = top.trees.next() {
            tree
        } else {
            if let Some(done) = stack.pop() {
                out.patch(done.count_at, done.count);
            }
            continue;
        };
        top.count += 1;
        out.room(16);
        let span = out.span(tree.span());
        match tree {
            TokenTree::Group(group) => {
                out.head(TAG_GROUP, span);
                out.byte(delimiter_value(group.delimiter()));
                let inner = out.stream(group.stream());
                stack.push(inner);
            }
            TokenTree::Ident(ident) => {
                out.head(TAG_IDENT, span);
                out.text(format_args!("{ident}"));
            }
            TokenTree::Punct(punct) => {
                out.head(TAG_PUNCT, span);
                // Punctuation characters are ASCII.
                out.byte(punct.as_char() as u8);
                out.byte(match punct.spacing() {
                    Spacing::Alone => SPACING_ALONE,
                    Spacing::Joint => SPACING_JOINT,
                });
            }
            TokenTree::Literal(literal) => {
                out.head(TAG_LITERAL, span);
                out.text(format_args!("{literal}"));
            }
        }
    }
    let span_count = length(out.spans.len());
    if span_count > MAX_INPUT_SPAN_COUNT {
        too_large();
    }
    out.patch(MAGIC.len(), span_count);
    let mut bytes = out.bytes.into_vec();
    bytes.truncate(out.at);
    Input {
        bytes,
        spans: out.spans,
    }
}

/// The buffer, written up to `at`, and the spans named so far. Every write
/// is preceded by a `room` call that makes space for it.
struct Writer {
    bytes: Box<[u8]>,
    at: usize,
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
    /// Makes room for `n` more bytes.
    #[inline(always)]
    fn room(&mut self, n: usize) {
        if self.bytes.len() - self.at >= n {
            return;
        }
        let mut grown = vec![0; (self.bytes.len() + n) * 2].into_boxed_slice();
        grown[..self.at].copy_from_slice(&self.bytes[..self.at]);
        self.bytes = grown;
    }

    #[inline(always)]
    fn byte(&mut self, b: u8) {
        self.bytes[self.at] = b;
        self.at += 1;
    }

    // Little-endian, a byte at a time: each `as u8` keeps the low byte, as
    // meant.
    #[allow(clippy::cast_possible_truncation)]
    #[inline(always)]
    fn u32(&mut self, v: u32) {
        let at = self.at;
        self.bytes[at] = v as u8;
        self.bytes[at + 1] = (v >> 8) as u8;
        self.bytes[at + 2] = (v >> 16) as u8;
        self.bytes[at + 3] = (v >> 24) as u8;
        self.at = at + 4;
    }

    /// A tree's tag and span id.
    #[inline(always)]
    fn head(&mut self, tag: u8, span: u32) {
        self.byte(tag);
        self.u32(span);
    }

    /// A text field: its length, then what `text` prints.
    fn text(&mut self, text: fmt::Arguments) {
        let length_at = self.at;
        self.u32(0);
        // Writing into the buffer cannot fail.
        let _ = self.write_fmt(text);
        let n = length(self.at - length_at - 4);
        self.patch(length_at, n);
    }

    /// The next span id. It fits: the span count checks, at the end, that
    /// every id did.
    // Checked later, with the count, rather than once a token.
    #[allow(clippy::cast_possible_truncation)]
    fn span(&mut self, span: Span) -> u32 {
        let id = self.spans.len() as u32;
        self.spans.push(span);
        id
    }

    /// Reserves the count of `stream`'s trees and returns them to be walked.
    fn stream(&mut self, stream: TokenStream) -> Frame {
        self.room(4);
        let count_at = self.at;
        self.u32(0);
        Frame {
            trees: stream.into_iter(),
            count_at,
            count: 0,
        }
    }

    fn patch(&mut self, at: usize, value: u32) {
        let end = self.at;
        self.at = at;
        self.u32(value);
        self.at = end;
    }
}

impl Write for Writer {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let s = s.as_bytes();
        let n = s.len();
        self.room(n);
        let at = self.at;
        self.at = at + n;
        if n > 32 {
            self.bytes[at..at + n].copy_from_slice(s);
            return Ok(());
        }
        // Most texts are a few bytes, for which this loop is cheaper than a
        // copy that checks its preconditions.
        let mut i = 0;
        while i < n {
            self.bytes[at + i] = s[i];
            i += 1;
        }
        Ok(())
    }
}

fn delimiter_value(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => DELIMITER_PARENTHESIS,
        Delimiter::Brace => DELIMITER_BRACE,
        Delimiter::Bracket => DELIMITER_BRACKET,
        Delimiter::None => DELIMITER_NONE,
    }
}

fn length(n: usize) -> u32 {
    u32::try_from(n).unwrap_or_else(|_| too_large())
}

/// An item with more than the wire carries (u32 lengths, the span count the
/// core takes): no compiler hands a derive one.
fn too_large() -> ! {
    panic!("tolvane internal error: the item is too large for the token buffer")
}
