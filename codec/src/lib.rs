//! The token codec of tolvane's `#[derive(Display)]`: the compiler's tokens
//! encoded into the C++ core's input buffer, and the core's result decoded
//! back into tokens (the layout is core/include/tolvane/wire.hpp's, its
//! constants are in wire.rs). An implementation detail of
//! the `tolvane` crate, which calls the core in between: depend on `tolvane`,
//! never on this crate, whose API follows `tolvane`'s needs from one release
//! to the next.
//!
//! A crate of its own so that cargo compiles it while `tolvane`'s build
//! script compiles the core; the C ABI declarations stay in the macro crate,
//! so that its link meets a reference to the core before the core's archive.

#![forbid(unsafe_code)]
// The macro runs as the user's profile builds it, unoptimised in a dev
// build, where only `#[inline(always)]` inlines the small writes and reads
// of each token.
#![allow(clippy::inline_always)]

// Not a proc-macro crate, so the compiler's `proc_macro` is named here; it is
// usable only while a procedural macro runs, as the codec is.
extern crate proc_macro;

mod decode;
mod encode;
mod wire;

pub use decode::{decode, Malformed, Outcome};
pub use encode::{encode, Input};
