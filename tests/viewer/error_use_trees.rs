//! The names a use tree binds to our Error, as --from-thiserror writes
//! them beside other names: a bare `Error` is ours only where one binds it.

mod beside_crate {
    use {thiserror::{self}, tolvane::{Display, Error}};

    /// ours, beside thiserror's crate
    #[derive(Debug, Display, Error)]
    pub struct Beside;
}

mod rooted {
    use ::{thiserror::{self as te}, tolvane::{Display, Error as Ours}};

    /// ours by the name the group gives it
    #[derive(Debug, Display, Ours)]
    pub struct Renamed;
}

mod nested {
    use {std::fmt, {tolvane::Error}};

    /// ours, two groups down
    #[derive(Debug, tolvane::Display, Error)]
    pub struct Deep(fmt::Error);
}

mod not_ours {
    use {thiserror::Error, tolvane::{self, Display}};

    /// thiserror's: tolvane's crate is bound, not its Error
    #[derive(Debug, Display, Error)]
    pub struct Theirs;
}

mod glob {
    use tolvane::*;

    /// a glob of ours binds no name
    #[derive(Debug, tolvane::Display, Error)]
    pub struct Globbed;
}
