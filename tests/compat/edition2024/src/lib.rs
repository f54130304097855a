//! The derive in an edition 2024 crate, where `gen` is reserved.

use tolvane::{Display, Error};

include!("../../shared/items.rs");
include!("../../shared/errors.rs");

/// generated {0}
#[derive(Display)]
pub struct Gen(pub u8);

/// A field that 2024 must write as `r#gen`.
#[derive(Display)]
pub struct Reserved {
    pub r#gen: u8,
}

#[test]
fn reserved_word_fields() {
    assert_eq!(Gen(1).to_string(), "generated 1");
    assert_eq!(Reserved { r#gen: 1 }.to_string(), "A field that 2024 must write as `r#gen`.");
}
