// A crate root that imports thiserror's macros: a derive `Error` is
// thiserror's; the types move naming tolvane by path. The types that a
// `cfg_if!` holds move too.
#[macro_use]
extern crate thiserror;

#[derive(Debug, tolvane::Display, tolvane::Error)]
pub enum FromMacroUse {
    /// by macro_use
    Only,
}

cfg_if::cfg_if! {
    if #[cfg(unix)] {
        #[derive(Debug, tolvane::Display, tolvane::Error)]
        pub enum Platform {
            /// on unix
            Unix,
        }
    } else {
        #[derive(Debug, tolvane::Display, tolvane::Error)]
        pub enum Platform {
            /// elsewhere
            Other,
        }
    }
}

macro_rules! template {
    ($name:ident) => {
        #[derive(Debug, thiserror::Error)]
        #[error("a template")]
        pub struct $name;
    };
}
