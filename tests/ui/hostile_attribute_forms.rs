// Attributes the compiler lets through to the derive, each on its own item.
#![allow(invalid_doc_attributes)]

#[derive(tolvane::Display)]
#[doc]
struct BareDoc;

#[derive(tolvane::Display)]
#[doc = 42]
struct NumberDoc;

#[derive(tolvane::Display)]
#[doc = b"bytes"]
struct ByteDoc;

#[derive(tolvane::Display)]
#[tolvane("unclosed {")]
struct Unclosed;

#[derive(tolvane::Display)]
#[tolvane("{0}")]
struct NoField;
