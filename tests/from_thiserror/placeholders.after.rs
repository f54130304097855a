// Placeholders: thiserror's field shorthand and arguments that are fields
// become tolvane's placeholders, each with its format spec.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
pub enum Placeholders {
    /// read {0} of {1} bytes
    Short(usize, usize),
    /// no {name:?} in {table}
    Missing { name: String, table: String },
    /// [{0:>8}] [{1:<4}] [{0:^+6.2}]
    Widths(f64, u8),
    /// {1} at {0}
    Implicit(u32, String),
    /// {key:>6}|{key:?}
    ImplicitSpecs { key: String },
    /// {speaker} said {words}
    Named { speaker: String, words: String },
    /// {{literal}} and {{{0}}} and }}
    Braces(u8),
    /// {0} then {1}
    Mixed(u8, u8),
    /// {DEFAULT_PORT} is the default
    Captured,
}
