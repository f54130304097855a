//! Error types of real crates, ported from thiserror to tolvane.
//!
//! Each module holds one crate's error types twice, as the crate writes them
//! with thiserror (`with_thiserror`) and moved to tolvane alone
//! (`with_tolvane`): every `#[error("...")]` message becomes the message as
//! tolvane reads it (a doc comment, or `#[tolvane("...")]` where the variant
//! has documentation of its own), and the derives become tolvane's. Types of
//! other crates that the fields name are replaced by small local stand-ins
//! (`stand_in!`); std's types stay. Field arguments written after the message
//! (`"{:?}", .0`) are written inline (`{0:?}`), which prints the same.
//!
//! The ported crates are MIT or Apache-2.0 licensed (each module names its
//! crate, version and file). Left out, and why:
//! - pidfile-rs 0.1.0, `PidfileError`: a message argument that is an
//!   expression (`match .pid { ... }`);
//! - proc-macro-crate 1.2.1, `Error`: messages that print a `PathBuf`, which
//!   thiserror shows through `Path::display` and tolvane does not;
//! - protobuf-support 3.1.0, `TokenizerError`: a message argument that is an
//!   expression (`.0.iter().map(...)`).
//!
//! `shapes` is no crate's: the source forms the crates above do not use
//! (`Option` and boxed sources, a generic source, a transparent struct);
//! nor is `messages`: the message forms `tolvane-expand --from-thiserror`
//! must move exactly.

#![deny(warnings)]

/// Declares small error types that stand in for other crates' errors. Each
/// prints its text through `Formatter::pad`, so that a width asked of an
/// error that forwards its formatter to one shows in the output.
macro_rules! stand_in {
    ($($name:ident),* $(,)?) => {$(
        #[derive(Debug, Clone, PartialEq, Eq)]
        pub struct $name(pub &'static str);

        impl std::fmt::Display for $name {
            fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
                f.pad(self.0)
            }
        }

        impl std::error::Error for $name {}
    )*};
}

pub mod caps;
pub mod effective_limits;
pub mod filedescriptor;
pub mod messages;
pub mod netlink_packet_utils;
pub mod protobuf_support;
pub mod serde_xml_rs;
pub mod shapes;
pub mod sys_mount;
pub mod sysctl;
pub mod tree_sitter_highlight;
pub mod tree_sitter_tags;

/// Each port's `with_thiserror` module as `tolvane-expand --from-thiserror`
/// moves it (build.rs), beside the port's stand-ins.
#[cfg(feature = "moved")]
pub mod moved {
    macro_rules! moved {
        ($($krate:ident),* $(,)?) => {$(
            pub mod $krate {
                #[allow(unused_imports)]
                use crate::$krate::*;
                include!(concat!(env!("OUT_DIR"), "/moved/", stringify!($krate), ".rs"));
            }
        )*};
    }

    moved!(
        caps,
        effective_limits,
        filedescriptor,
        messages,
        netlink_packet_utils,
        protobuf_support,
        serde_xml_rs,
        shapes,
        sys_mount,
        sysctl,
        tree_sitter_highlight,
        tree_sitter_tags,
    );
}
