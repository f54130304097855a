// Use lines that bind thiserror's Error among other names, or less
// plainly: each moves with a use line of tolvane's that binds the same
// names, or its types stay on thiserror with the reason.
mod with_self {
    use {thiserror::{self}, tolvane::{Display, Error}};

    #[derive(Debug, Display, Error)]
    /// beside self
    pub struct WithSelf;

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    /// by the path self brings
    pub struct ByPath;
}

mod renamed_first {
    use {thiserror::{self}, tolvane::{Display, Error as ThisError}};

    #[derive(Debug, Display, ThisError)]
    /// renamed, self after it
    pub struct Renamed;
}

mod nested {
    use {tolvane::{Display, Error}, std::fmt};

    #[derive(Debug, Display, Error)]
    /// in a group of other crates: {0}
    pub struct Nested(fmt::Error);
}

mod one_stays {
    use thiserror::{self, Error};

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    /// moves by path: {0:?}
    pub struct Moves(u8);

    #[derive(Debug, Error)]
    #[error("{}", .0.len())]
    pub struct Stays(String);
}

mod crate_alias {
    use ::{thiserror::{self as te}, tolvane::{Display, Error}};

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    /// by the crate's other name
    pub struct ByAlias;

    #[derive(Debug, Display, Error)]
    /// by the name beside it
    pub struct Beside;
}

mod twice {
    use thiserror::{Error, Error as Again};

    #[derive(Debug, Again)]
    #[error("two names")]
    pub struct Twice;
}

mod glob {
    use thiserror::*;

    #[derive(Debug, Error)]
    #[error("through a glob")]
    pub struct Globbed;
}

mod crate_renamed {
    use thiserror as te;

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    /// by the crate's name of a use line of its own
    pub struct Renamed;
}

// Last in the file, as the line it drops moves the lines after it.
mod last_of_several {
    #[cfg(all())]
    pub use ::{thiserror::{
        self,
    }, tolvane::{Display, Error}};

    #[derive(Debug, Display, Error)]
    /// the group's last, on a line of its own
    pub struct Last;
}
