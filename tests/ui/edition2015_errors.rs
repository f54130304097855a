// edition: 2015
// In a 2015 crate `::core` names a module of the crate root, so the derive's
// `::core::compile_error!` needs `extern crate core;` there to show its
// message; later editions need nothing.
#[macro_use]
extern crate tolvane;
extern crate core;

#[derive(Display)]
/// A union
pub union Bits {
    int: u32,
}

#[derive(Display)]
pub enum Fault {
    /// disk full
    Full,
    Io(u32),
}

#[derive(Display)]
/// Names that later editions reserve
pub struct Reserved {
    async: u8,
    dyn: u8,
}

#[derive(Display)]
pub enum MissingAll {
    A,
}
