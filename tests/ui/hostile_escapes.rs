// Escapes past U+10FFFF and lone surrogates: the compiler's lexer reports
// them, and the derive, handed a literal with no value, fails clearly.
#![allow(invalid_doc_attributes)]

#[derive(tolvane::Display)]
#[doc = "\u{110000}"]
struct PastTheLast;

#[derive(tolvane::Display)]
#[doc = "\u{D800}"]
struct Surrogate;

#[derive(tolvane::Display)]
#[tolvane("\u{110000}")]
struct ExplicitPastTheLast;
