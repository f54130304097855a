//! A crate's root: a module in a file of its own and one inline.
mod disk;

pub mod errors {
    /// Cancelled by {who}
    #[derive(Display)]
    pub struct Cancelled {
        who: String,
    }
}
