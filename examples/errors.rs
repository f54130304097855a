//! The errors of a small configuration loader, each printing its message.
//!
//! Run it with `cargo run --example errors`.

use std::fmt::Debug;
use tolvane::Display;

/// Where in the input a problem was found.
#[derive(Debug, Clone, Copy)]
pub struct Position {
    pub line: usize,
    pub column: usize,
}

#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
/// config error
pub enum ConfigError {
    /// could not read {path}: {source}
    Io { path: String, source: std::io::Error },
    /// line {0}, column {1}: expected {2}
    Parse(usize, usize, &'static str),
    /// the key {0:?} is set twice
    Duplicate(String),
    /// the file is empty
    Empty,
}

#[derive(Debug, Display)]
/// {context}: {inner}
pub struct Context<E> {
    pub context: &'static str,
    pub inner: E,
}

#[derive(Debug, Display)]
/// unexpected {found:?} at {line}:{column}
pub struct Unexpected<T: Debug> {
    pub found: T,
    pub line: usize,
    pub column: usize,
}

fn main() {
    let errors: Vec<Box<dyn std::fmt::Display>> = vec![
        Box::new(ConfigError::Io {
            path: "app.toml".into(),
            source: std::io::Error::new(std::io::ErrorKind::NotFound, "no such file"),
        }),
        Box::new(ConfigError::Parse(3, 14, "`=`")),
        Box::new(ConfigError::Duplicate("port".into())),
        Box::new(ConfigError::Empty),
        Box::new(Context { context: "loading defaults", inner: ConfigError::Empty }),
        Box::new(Unexpected { found: '}', line: 7, column: 1 }),
    ];
    for error in errors {
        println!("{error}");
    }
    let at = Position { line: 1, column: 1 };
    println!("(positions are 1-based: {}:{})", at.line, at.column);
}
