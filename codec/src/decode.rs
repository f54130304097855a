//! Decoding of the core's result buffer into the compiler's tokens (layout in
//! core/include/tolvane/wire.hpp, its constants in wire.rs). Nothing in it is
//! trusted: every id, tag, count and text is checked before a token is built
//! from it.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{
    ident_kind, is_rust_punct, IdentKind, CALL_SITE_SPAN_ID, DELIMITER_BRACE, DELIMITER_BRACKET,
    DELIMITER_NONE, DELIMITER_PARENTHESIS, MAGIC, MAX_NESTING_DEPTH, SPACING_ALONE, SPACING_JOINT,
    STATUS_DERIVED_SPANS, STATUS_FAILURE, STATUS_TOKENS, TAG_GROUP, TAG_IDENT, TAG_LITERAL,
    TAG_PUNCT, TAG_TEXT,
};

/// What the core produced.
pub enum Outcome {
    Tokens(TokenStream),
    /// The derive failed: its message, and the first and last span of what
    /// is at fault (the call site when nothing is).
    Failure {
        message: String,
        first: Span,
        last: Span,
    },
}

/// What is wrong with a result buffer.
pub type Malformed = &'static str;

/// Decodes a result buffer, its span ids indexing `spans`. The derived spans
/// of a result that has them are appended to `spans`, after the input's.
///
/// # Errors
///
/// What is malformed in `bytes`, when it is no result the core writes.
pub fn decode(bytes: &[u8], spans: &mut Vec<Span>) -> Result<Outcome, Malformed> {
    let mut input = Reader {
        bytes,
        pos: 0,
        // Given once the derived spans, if any, are appended.
        spans: &[],
        fault: None,
        text: None,
    };
    if input.take(MAGIC.len())? != MAGIC {
        return Err("no result header");
    }
    let status = input.u8()?;
    if status == STATUS_DERIVED_SPANS {
        input.derived_spans(spans)?;
    }
    input.spans = spans;
    let outcome = match status {
        STATUS_TOKENS | STATUS_DERIVED_SPANS => Outcome::Tokens(input.stream(1)?),
        STATUS_FAILURE => {
            let first = input.span()?;
            let last = input.span()?;
            let message = input.text()?.to_string();
            Outcome::Failure {
                message,
                first,
                last,
            }
        }
        _ => return Err("unknown status"),
    };
    if input.remaining() != 0 {
        return Err("bytes after the result");
    }
    Ok(outcome)
}

/// The buffer and a read position. The macro is built with the user's
/// profile, unoptimised in a dev build, so the per-token reads index the
/// buffer directly instead of going through slice helpers whose layers an
/// unoptimised build pays for on every byte, and each stream's trees go
/// straight into the compiler's stream as they are read, with no list of
/// their own in between.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    spans: &'a [Span],
    /// The first fault found by `Trees`, which cannot return it.
    fault: Option<Malformed>,
    /// A text entry that ended a run of trees (see `stream`).
    text: Option<TokenStream>,
}

/// The trees of one stream from the reader, up to its end or to a text
/// entry, which ends the run: `TokenStream`'s `Extend` takes them one by
/// one.
struct Trees<'r, 'a> {
    reader: &'r mut Reader<'a>,
    remaining: &'r mut u32,
    depth: usize,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if *self.remaining == 0 {
            return None;
        }
        *self.remaining -= 1;
        match self.reader.tree(self.depth) {
            Ok(tree) => tree,
            Err(malformed) => {
                self.reader.fault = Some(malformed);
                None
            }
        }
    }
}

impl<'a> Reader<'a> {
    fn remaining(&self) -> usize {
        self.bytes.len() - self.pos
    }

    fn take(&mut self, n: usize) -> Result<&'a [u8], Malformed> {
        let start = self.pos;
        if self.bytes.len() - start < n {
            return Err("truncated");
        }
        self.pos = start + n;
        Ok(&self.bytes[start..self.pos])
    }

    fn u8(&mut self) -> Result<u8, Malformed> {
        let i = self.pos;
        if i >= self.bytes.len() {
            return Err("truncated");
        }
        self.pos = i + 1;
        Ok(self.bytes[i])
    }

    fn u32(&mut self) -> Result<u32, Malformed> {
        let i = self.pos;
        if self.bytes.len() - i < 4 {
            return Err("truncated");
        }
        self.pos = i + 4;
        Ok(le_u32(self.bytes, i))
    }

    /// A span id, looked up.
    fn span(&mut self) -> Result<Span, Malformed> {
        let id = self.u32()? as usize;
        self.spans.get(id).copied().ok_or("span id out of range")
    }

    fn text(&mut self) -> Result<&'a str, Malformed> {
        let len = self.u32()? as usize;
        std::str::from_utf8(self.take(len)?).map_err(|_| "text that is not UTF-8")
    }

    /// Appends the derived spans to `spans`, each located at one input span
    /// and resolved at another.
    fn derived_spans(&mut self, spans: &mut Vec<Span>) -> Result<(), Malformed> {
        let n = self.u32()? as usize;
        if n == 0 || self.remaining() / 8 < n {
            return Err("a bad table of derived spans");
        }
        let inputs = spans.len();
        spans.reserve(n);
        for _ in 0..n {
            let located = self.u32()? as usize;
            let resolved = self.u32()? as usize;
            if located >= inputs || resolved >= inputs {
                return Err("span id out of range");
            }
            let span = spans[located].resolved_at(spans[resolved]);
            spans.push(span);
        }
        Ok(())
    }

    /// Reads a stream with everything nested in it; `depth` is the depth of
    /// its groups (wire.rs: 1 for the result's own stream). Runs of trees
    /// and text entries alternate, and each is appended to the stream in
    /// turn: a text entry that opens the stream becomes the stream with no
    /// call into the compiler, and appending never copies what the stream
    /// holds already (joining the runs at the end did). Recursive, one call
    /// per open group, bounded by the nesting limit the core keeps to.
    fn stream(&mut self, depth: usize) -> Result<TokenStream, Malformed> {
        let mut remaining = self.u32()?;
        let mut stream = TokenStream::new();
        loop {
            stream.extend(Trees {
                reader: self,
                remaining: &mut remaining,
                depth,
            });
            if let Some(malformed) = self.fault.take() {
                return Err(malformed);
            }
            match self.text.take() {
                Some(text) => stream.extend(Some(text)),
                None => return Ok(stream),
            }
        }
    }

    /// Reads one entry of a stream whose groups are at `depth`: a tree, or
    /// none for a text entry, which is left in `self.text`. Its fixed fields
    /// are read in place after one bounds check, the hottest path of the
    /// decoder.
    fn tree(&mut self, depth: usize) -> Result<Option<TokenTree>, Malformed> {
        let b = self.bytes;
        let i = self.pos;
        // Tag, span id and two more bytes: the smallest entry, a punct.
        if b.len() - i < 7 {
            return Err("truncated");
        }
        let tag = b[i];
        let span_id = le_u32(b, i + 1) as usize;
        if span_id >= self.spans.len() {
            return Err("span id out of range");
        }
        let span = self.spans[span_id];
        if tag == TAG_PUNCT {
            self.pos = i + 7;
            return Ok(Some(TokenTree::Punct(punct(b[i + 5], b[i + 6], span)?)));
        }
        if tag == TAG_GROUP {
            self.pos = i + 6;
            let delimiter = delimiter(b[i + 5])?;
            if depth > MAX_NESTING_DEPTH {
                return Err("groups nested too deeply");
            }
            let mut group = Group::new(delimiter, self.stream(depth + 1)?);
            group.set_span(span);
            return Ok(Some(TokenTree::Group(group)));
        }
        if tag > TAG_TEXT {
            return Err("unknown token tag");
        }
        // Then a text: its length and its bytes.
        if b.len() - i < 9 {
            return Err("truncated");
        }
        let n = le_u32(b, i + 5) as usize;
        let start = i + 9;
        if b.len() - start < n {
            return Err("truncated");
        }
        self.pos = start + n;
        let text =
            std::str::from_utf8(&b[start..start + n]).map_err(|_| "text that is not UTF-8")?;
        Ok(Some(match tag {
            TAG_IDENT => TokenTree::Ident(ident(text, span)?),
            TAG_LITERAL => TokenTree::Literal(literal(text, span)?),
            TAG_TEXT => {
                self.text = Some(text_run(text, span_id)?);
                return Ok(None);
            }
            _ => return Err("unknown token tag"),
        }))
    }
}

/// The little-endian u32 at `b[i..i + 4]`, which the caller has checked is
/// in the buffer.
// `as`, not `u32::from`: unoptimised, each `from` would be a call.
#[allow(clippy::cast_lossless)]
#[inline(always)]
fn le_u32(b: &[u8], i: usize) -> u32 {
    b[i] as u32 | (b[i + 1] as u32) << 8 | (b[i + 2] as u32) << 16 | (b[i + 3] as u32) << 24
}

fn delimiter(value: u8) -> Result<Delimiter, Malformed> {
    Ok(match value {
        DELIMITER_PARENTHESIS => Delimiter::Parenthesis,
        DELIMITER_BRACE => Delimiter::Brace,
        DELIMITER_BRACKET => Delimiter::Bracket,
        DELIMITER_NONE => Delimiter::None,
        _ => return Err("unknown delimiter"),
    })
}

/// Checked first (wire.rs), so that a bad identifier is our internal error
/// rather than a panic inside `proc_macro`.
fn ident(text: &str, span: Span) -> Result<Ident, Malformed> {
    match ident_kind(text) {
        Some(IdentKind::Plain) => Ok(Ident::new(text, span)),
        Some(IdentKind::Raw) => Ok(Ident::new_raw(&text[2..], span)),
        None => Err("an invalid identifier"),
    }
}

fn punct(ch: u8, spacing: u8, span: Span) -> Result<Punct, Malformed> {
    if !is_rust_punct(ch) {
        return Err("punctuation outside Rust's set");
    }
    let spacing = match spacing {
        SPACING_ALONE => Spacing::Alone,
        SPACING_JOINT => Spacing::Joint,
        _ => return Err("unknown spacing"),
    };
    let mut punct = Punct::new(char::from(ch), spacing);
    punct.set_span(span);
    Ok(punct)
}

fn literal(text: &str, span: Span) -> Result<Literal, Malformed> {
    if text.is_empty() {
        return Err("empty literal");
    }
    let mut literal = match plain_string_body(text) {
        // Made here without a call into the compiler; `Literal::string`
        // escapes nothing in such a body, so the written form is the same.
        Some(body) => Literal::string(body),
        None => text.parse().map_err(|_| "a literal that does not lex")?,
    };
    literal.set_span(span);
    Ok(literal)
}

/// A text entry: call-site tokens as source text, lexed by the compiler,
/// which gives them the call-site span. The core writes only ASCII text that
/// lexes back into the tokens it stands for; what is checked here is that it
/// claims the call-site span. Its bytes are not looked at once more: any
/// UTF-8 text lexes into tokens or is refused, and an unoptimised build would
/// pay for the look at each of its bytes.
fn text_run(text: &str, span_id: usize) -> Result<TokenStream, Malformed> {
    if text.is_empty() || span_id != CALL_SITE_SPAN_ID {
        return Err("a text entry that is not call-site text");
    }
    text.parse().map_err(|_| "a text entry that does not lex")
}

/// The body of `"..."` when it is printable ASCII with no quote or backslash
/// (so nothing to escape), the form of most string literals the core writes.
fn plain_string_body(text: &str) -> Option<&str> {
    let bytes = text.as_bytes();
    let n = bytes.len();
    if n < 2 || bytes[0] != b'"' || bytes[n - 1] != b'"' {
        return None;
    }
    let mut i = 1;
    while i < n - 1 {
        // `'` too: older compilers' `Literal::string` escapes it.
        if !matches!(bytes[i], b' '..=b'~') || matches!(bytes[i], b'"' | b'\\' | b'\'') {
            return None;
        }
        i += 1;
    }
    Some(&text[1..n - 1])
}
