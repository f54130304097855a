// Placeholders: thiserror's field shorthand and arguments that are fields
// become tolvane's placeholders, each with its format spec.
use thiserror::Error;

#[derive(Debug, Error)]
pub enum Placeholders {
    #[error("read {0} of {1} bytes")]
    Short(usize, usize),
    #[error("no {name:?} in {table}")]
    Missing { name: String, table: String },
    #[error("[{0:>8}] [{1:<4}] [{0:^+6.2}]")]
    Widths(f64, u8),
    #[error("{} at {}", .1, .0)]
    Implicit(u32, String),
    #[error("{:>6}|{:?}", .key, .key)]
    ImplicitSpecs { key: String },
    #[error("{who} said {what}", who = .speaker, what = .words)]
    Named { speaker: String, words: String },
    #[error("{{literal}} and {{{0}}} and }}")]
    Braces(u8),
    #[error("{0} then {}", .1)]
    Mixed(u8, u8),
    #[error("{DEFAULT_PORT} is the default")]
    Captured,
}
