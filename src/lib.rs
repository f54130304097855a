//! `#[derive(Display)]`: implements `core::fmt::Display` from an item's doc
//! comments or a `#[tolvane("...")]` attribute.
//!
//! ```ignore
//! #[derive(tolvane::Display)]
//! /// Disk is full
//! struct DiskFull;
//! assert_eq!(DiskFull.to_string(), "Disk is full");
//! ```
//!
//! The derive itself is written in C++ (`core/`); this crate is its
//! registration and the bridge to it: encode the tokens, call the core
//! through its C ABI, decode what comes back.

extern crate proc_macro;

mod abi;
mod decode;
mod encode;

use proc_macro::TokenStream;

/// Derives `core::fmt::Display`, the message taken from the doc comments or
/// from `#[tolvane("...")]`.
#[proc_macro_derive(
    Display,
    attributes(ignore_extra_doc_attributes, prefix_enum_doc_attributes, tolvane)
)]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let input = encode::encode(input);
    let result = abi::derive(&input.bytes);
    match decode::decode(result.bytes(), &input.spans) {
        Ok(decode::Outcome::Tokens(tokens)) => tokens,
        // The compiler shows the message of a failed derive word for word.
        Ok(decode::Outcome::Failure(message)) => panic!("{message}"),
        Err(malformed) => panic!("tolvane internal error: malformed result from the core: {malformed}"),
    }
}
