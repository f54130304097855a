// The crate: the registration of `#[derive(Display)]` and the bridge to the
// derive, which is written in C++ (`core/`): encode the tokens, call the core
// through its C ABI, decode what comes back. The user-facing documentation is
// in docs/ (crate page and derive), where its examples run as doctests.

#![doc = include_str!("../docs/crate.md")]

extern crate proc_macro;

mod abi;
mod decode;
mod encode;
mod wire;

use proc_macro::TokenStream;

#[doc = include_str!("../docs/derive.md")]
#[proc_macro_derive(
    Display,
    attributes(ignore_extra_doc_attributes, prefix_enum_doc_attributes, tolvane)
)]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let mut input = encode::encode(input);
    let result = abi::derive(&input.bytes);
    match decode::decode(result.bytes(), &mut input.spans) {
        Ok(decode::Outcome::Tokens(tokens)) => tokens,
        // The compiler shows the message of a failed derive word for word.
        Ok(decode::Outcome::Failure(message)) => panic!("{message}"),
        Err(malformed) => {
            panic!("tolvane internal error: malformed result from the core: {malformed}")
        }
    }
}
