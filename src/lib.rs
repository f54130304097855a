// The crate: the registration of `#[derive(Display)]` and `#[derive(Error)]`
// and the bridge to the derives, which are written in C++ (`core/`): encode the tokens, call the core
// through its C ABI, decode what comes back. Encoding and decoding are the
// crate tolvane-codec (codec/), which cargo compiles while the build script
// compiles the core; the C ABI (abi.rs) stays here, where the link of the
// macro's library meets it before the core's archive. The user-facing
// documentation is in docs/ (crate page and derive), where its examples run
// as doctests.

#![doc = include_str!("../docs/crate.md")]

extern crate proc_macro;

// The README's examples run as doctests too.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeDoctests;

mod abi;

use proc_macro::TokenStream;
use tolvane_codec as codec;

#[doc = include_str!("../docs/derive.md")]
#[proc_macro_derive(
    Display,
    attributes(ignore_extra_doc_attributes, prefix_enum_doc_attributes, tolvane)
)]
// A derive reports its failure by panicking, which the compiler shows as the
// error at the derive: docs/derive.md describes those errors.
#[allow(clippy::missing_panics_doc)]
pub fn derive_display(input: TokenStream) -> TokenStream {
    run(abi::Derive::Display, input)
}

#[doc = include_str!("../docs/error.md")]
#[proc_macro_derive(Error, attributes(source, from, error, backtrace))]
#[allow(clippy::missing_panics_doc)] // as derive_display's
pub fn derive_error(input: TokenStream) -> TokenStream {
    run(abi::Derive::Error, input)
}

/// One derive through the core: encode, call it, decode.
fn run(which: abi::Derive, input: TokenStream) -> TokenStream {
    let mut input = codec::encode(input);
    let result = abi::derive(which, &input.bytes);
    match codec::decode(result.bytes(), &mut input.spans) {
        Ok(codec::Outcome::Tokens(tokens)) => tokens,
        // The compiler shows the message of a failed derive word for word,
        // at the derive.
        Ok(codec::Outcome::Failure { message, .. }) => panic!("{message}"),
        Err(malformed) => {
            panic!("tolvane internal error: malformed result from the core: {malformed}")
        }
    }
}
