//! The derive in an edition 2018 crate, next to a root module named `core`.

use tolvane::{Display, Error};

include!("../../shared/items.rs");
include!("../../shared/errors.rs");

/// A module of the user's that shadows the `core` crate by name.
pub mod core {
    pub mod fmt {
        pub struct Display;
        pub struct Formatter;
        pub type Result = ();
    }
}

/// raw {0}
#[derive(Display)]
pub struct Raw(pub u8);

/// A field named with a raw identifier; the message cannot name it.
#[derive(Display)]
pub struct Keyword {
    pub r#async: u8,
}

#[test]
fn raw_identifiers_and_a_user_core_module() {
    let _ = core::fmt::Display;
    assert_eq!(Raw(1).to_string(), "raw 1");
    assert_eq!(Keyword { r#async: 1 }.to_string(), "A field named with a raw identifier; the message cannot name it.");
}
