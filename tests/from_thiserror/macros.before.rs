// A crate root that imports thiserror's macros: a derive `Error` is
// thiserror's; the types move naming tolvane by path. The types that a
// `cfg_if!` holds move too.
#[macro_use]
extern crate thiserror;

#[derive(Debug, Error)]
pub enum FromMacroUse {
    #[error("by macro_use")]
    Only,
}

cfg_if::cfg_if! {
    if #[cfg(unix)] {
        #[derive(Debug, thiserror::Error)]
        pub enum Platform {
            #[error("on unix")]
            Unix,
        }
    } else {
        #[derive(Debug, thiserror::Error)]
        pub enum Platform {
            #[error("elsewhere")]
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
