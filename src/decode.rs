//! Decoding of the core's result buffer into the compiler's tokens (layout in
//! wire.rs). Nothing in it is trusted: every id, tag, count and text is
//! checked before a token is built from it.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{
    MAGIC, MIN_TREE_SIZE, STATUS_DERIVED_SPANS, STATUS_FAILURE, STATUS_TOKENS, TAG_GROUP,
    TAG_IDENT, TAG_LITERAL, TAG_PUNCT, TAG_TEXT,
};

/// What the core produced.
pub(crate) enum Outcome {
    Tokens(TokenStream),
    Failure(String),
}

/// What is wrong with a result buffer.
pub(crate) type Malformed = &'static str;

/// Decodes a result buffer, its span ids indexing `spans`. The derived spans
/// of a result that has them are appended to `spans`, after the input's.
pub(crate) fn decode(bytes: &[u8], spans: &mut Vec<Span>) -> Result<Outcome, Malformed> {
    let mut header = Reader {
        bytes,
        pos: 0,
        spans: &[],
    };
    if header.take(MAGIC.len())? != MAGIC {
        return Err("no result header");
    }
    let status = header.u8()?;
    if status == STATUS_DERIVED_SPANS {
        header.derived_spans(spans)?;
    }
    let mut input = Reader {
        bytes,
        pos: header.pos,
        spans,
    };
    let outcome = match status {
        STATUS_TOKENS | STATUS_DERIVED_SPANS => Outcome::Tokens(input.stream()?),
        STATUS_FAILURE => Outcome::Failure(input.text()?.to_string()),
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
/// unoptimised build pays for on every byte.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    spans: &'a [Span],
}

/// A group being read: its trees so far and how many are still to come.
/// Text entries arrive as whole streams: `pieces` holds what precedes
/// `trees`, in order.
struct Frame {
    delimiter: Delimiter,
    span: Span,
    remaining: u32,
    trees: Vec<TokenTree>,
    pieces: Vec<TokenStream>,
}

impl Frame {
    fn into_stream(mut self) -> TokenStream {
        if self.pieces.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            self.pieces.push(self.trees.into_iter().collect());
        }
        self.pieces.into_iter().collect()
    }
}

impl<'a> Reader<'a> {
    fn remaining(&self) -> usize {
        self.bytes.len() - self.pos
    }

    fn take(&mut self, n: usize) -> Result<&'a [u8], Malformed> {
        if self.remaining() < n {
            return Err("truncated");
        }
        let start = self.pos;
        self.pos += n;
        Ok(&self.bytes[start..self.pos])
    }

    fn u8(&mut self) -> Result<u8, Malformed> {
        if self.pos >= self.bytes.len() {
            return Err("truncated");
        }
        let b = self.bytes[self.pos];
        self.pos += 1;
        Ok(b)
    }

    fn u32(&mut self) -> Result<u32, Malformed> {
        if self.remaining() < 4 {
            return Err("truncated");
        }
        let b = self.bytes;
        let i = self.pos;
        self.pos += 4;
        Ok(b[i] as u32 | (b[i + 1] as u32) << 8 | (b[i + 2] as u32) << 16 | (b[i + 3] as u32) << 24)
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

    fn frame(&mut self, delimiter: Delimiter, span: Span) -> Result<Frame, Malformed> {
        let remaining = self.u32()?;
        let trees = Vec::with_capacity((remaining as usize).min(self.remaining() / MIN_TREE_SIZE));
        Ok(Frame {
            delimiter,
            span,
            remaining,
            trees,
            pieces: Vec::new(),
        })
    }

    /// Reads a stream and everything nested in it. Iterative: each open group
    /// is a frame on the heap, not a call on the stack.
    fn stream(&mut self) -> Result<TokenStream, Malformed> {
        let mut current = self.frame(Delimiter::None, Span::call_site())?;
        let mut parents = Vec::new();
        loop {
            if current.remaining == 0 {
                let delimiter = current.delimiter;
                let span = current.span;
                let stream = current.into_stream();
                let parent = match parents.pop() {
                    Some(parent) => parent,
                    None => return Ok(stream),
                };
                let mut group = Group::new(delimiter, stream);
                group.set_span(span);
                current = parent;
                current.trees.push(TokenTree::Group(group));
                continue;
            }
            current.remaining -= 1;
            let tag = self.u8()?;
            let span_id = self.u32()? as usize;
            if span_id >= self.spans.len() {
                return Err("span id out of range");
            }
            let span = self.spans[span_id];
            let tree = match tag {
                TAG_GROUP => {
                    let delimiter = delimiter(self.u8()?)?;
                    let inner = self.frame(delimiter, span)?;
                    parents.push(std::mem::replace(&mut current, inner));
                    continue;
                }
                TAG_IDENT => TokenTree::Ident(ident(self.text()?, span)?),
                TAG_PUNCT => TokenTree::Punct(punct(self.u8()?, self.u8()?, span)?),
                TAG_LITERAL => TokenTree::Literal(literal(self.text()?, span)?),
                TAG_TEXT => {
                    let stream = text_run(self.text()?, span_id)?;
                    if !current.trees.is_empty() {
                        let trees = std::mem::take(&mut current.trees);
                        current.pieces.push(trees.into_iter().collect());
                    }
                    current.pieces.push(stream);
                    continue;
                }
                _ => return Err("unknown token tag"),
            };
            current.trees.push(tree);
        }
    }
}

fn delimiter(value: u8) -> Result<Delimiter, Malformed> {
    Ok(match value {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => return Err("unknown delimiter"),
    })
}

/// Checked first, so that a bad identifier is our internal error rather than
/// a panic inside `proc_macro`. The rule is the core's `is_valid_ident`:
/// ASCII rules, other characters left to the compiler. A loop over bytes: a
/// UTF-8 sequence's bytes are all non-ASCII, so they pass as the rule says.
fn ident(text: &str, span: Span) -> Result<Ident, Malformed> {
    let (raw, body) = match text.strip_prefix("r#") {
        Some(body) => (true, body),
        None => (false, text),
    };
    let bytes = body.as_bytes();
    let mut valid_body = !bytes.is_empty() && !matches!(bytes[0], b'0'..=b'9');
    let mut i = 0;
    while valid_body && i < bytes.len() {
        valid_body = matches!(bytes[i], 0x80.. | b'a'..=b'z' | b'A'..=b'Z' | b'0'..=b'9' | b'_');
        i += 1;
    }
    let unrawable = matches!(body, "_" | "crate" | "self" | "super" | "Self");
    if !valid_body || (raw && unrawable) {
        return Err("an invalid identifier");
    }
    Ok(if raw {
        Ident::new_raw(body, span)
    } else {
        Ident::new(body, span)
    })
}

fn punct(ch: u8, spacing: u8, span: Span) -> Result<Punct, Malformed> {
    let rust_punct = matches!(
        ch,
        b'=' | b'<' | b'>' | b'!' | b'~' | b'+' | b'-' | b'*' | b'/' | b'%' | b'^' | b'&' | b'|'
            | b'@' | b'.' | b',' | b';' | b':' | b'#' | b'$' | b'?' | b'\''
    );
    if !rust_punct {
        return Err("punctuation outside Rust's set");
    }
    let spacing = match spacing {
        0 => Spacing::Alone,
        1 => Spacing::Joint,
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

/// A text entry: call-site tokens as ASCII source text, lexed by the
/// compiler, which gives them the call-site span. The core writes only text
/// that lexes back into the tokens it stands for; what is checked here is
/// that it claims the call-site span and stays in ASCII.
fn text_run(text: &str, span_id: usize) -> Result<TokenStream, Malformed> {
    // Span id 0 is call-site (encode.rs).
    if text.is_empty() || !text.is_ascii() || span_id != 0 {
        return Err("a text entry that is not call-site ASCII text");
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
