// edition: 2015
// Without `extern crate core;` at the root of a 2015 crate, the derive's
// `::core::compile_error!` is not found, and that is all the compiler says.
#[macro_use]
extern crate tolvane;

#[derive(Display)]
pub enum Fault {
    /// disk full
    Full,
    Io(u32),
}
