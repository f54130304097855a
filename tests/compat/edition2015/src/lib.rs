//! The derive in an edition 2015 crate: `#[macro_use] extern crate`, and
//! paths that start at the crate root.

#[macro_use]
extern crate tolvane;

include!("../../shared/items.rs");
include!("../../shared/errors.rs");

/// A module of the crate, not at the root, named like the `core` crate.
pub mod errors {
    /// Shadows `core` inside this module only.
    pub mod core {}

    /// nested {0}
    #[derive(Display)]
    pub struct Nested(pub u8);
}

#[test]
fn items_in_a_module_with_its_own_core() {
    assert_eq!(errors::Nested(3).to_string(), "nested 3");
}
