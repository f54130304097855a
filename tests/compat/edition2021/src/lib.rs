//! The derive in an edition 2021 crate.

use tolvane::{Display, Error};

include!("../../shared/items.rs");
include!("../../shared/errors.rs");

mod syntax;

/// {0:?} in a 2021 closure capture
#[derive(Display)]
pub struct Captured(pub [u8; 2]);

#[test]
fn disjoint_capture_of_a_field() {
    let value = Captured([1, 2]);
    let show = || value.to_string();
    assert_eq!(show(), "[1, 2] in a 2021 closure capture");
}
