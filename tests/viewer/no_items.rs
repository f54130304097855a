use std::fmt;

fn main() {
    struct Local;
}

impl Foo {}
