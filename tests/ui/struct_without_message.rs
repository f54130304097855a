// A struct without a message gets no `Display`, and no error at the struct:
// the first error is where it is printed.
#[derive(Debug, tolvane::Display)]
pub struct Quiet {
    code: u32,
}

pub fn show() -> String {
    format!("{}", Quiet { code: 1 })
}
