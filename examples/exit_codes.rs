//! A command-line tool's failures as one enum whose discriminants are the
//! process exit codes and whose messages are what the user reads.
//!
//! Run it with `cargo run --example exit_codes`; it prints every failure
//! with its code.

use tolvane::Display;

/// Why the tool stopped. The doc comment of each variant is its message.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Display)]
#[repr(u8)]
#[non_exhaustive]
pub enum Exit {
    /// done
    Success = 0,
    /// wrong arguments; see --help
    Usage = 64,
    /// the input is not valid
    DataError = 65,
    /// an input file does not exist
    NoInput = 66,
    /// a service the tool needs is down
    Unavailable = 69,
}

impl Exit {
    pub const ALL: [Exit; 5] = [Exit::Success, Exit::Usage, Exit::DataError, Exit::NoInput, Exit::Unavailable];

    #[must_use]
    pub fn code(self) -> u8 {
        self as u8
    }
}

/// {tool}: {exit} (exit code {code})
#[derive(Debug, Display)]
pub struct Report<'a, E> {
    pub tool: &'a str,
    pub exit: E,
    pub code: u8,
}

fn main() {
    for exit in Exit::ALL {
        let report = Report { tool: "sync", exit, code: exit.code() };
        println!("{report}");
    }
}
