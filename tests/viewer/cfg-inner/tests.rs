//! Only with test, as a `mod tests;` file that holds its own cfg.
#![cfg(test)]

/// In a file under test
#[derive(tolvane::Display)]
struct UnderTest;

mod inside {
    /// In a module of a file under test
    #[derive(tolvane::Display)]
    struct Inside;
}
