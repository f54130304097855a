//! The errors of a small configuration loader: an I/O error wrapped with the
//! path it concerns, parse errors that point at a line and a column, and a
//! generic wrapper that adds context to any error.
//!
//! Run it with `cargo run --example errors`; give it a file to load it
//! (`cargo run --example errors -- app.conf`), else it loads a few samples.

use std::collections::BTreeMap;
use std::error::Error;
use std::fmt;
use tolvane::Display;

/// A place in the input, 1-based.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Position {
    pub line: usize,
    pub column: usize,
}

impl fmt::Display for Position {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{}:{}", self.line, self.column)
    }
}

/// Everything that can go wrong while loading a configuration. An error that
/// wraps another names it as its `source` and leaves it out of its message.
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
#[tolvane("cannot load the configuration")]
pub enum ConfigError {
    /// could not read {path}
    Io { path: String, source: std::io::Error },
    /// {0}: expected `key = value`, found {1:?}
    MissingEquals(Position, String),
    /// {at}: {key:?} is not a valid key (letters, digits, `_` and `.` only)
    BadKey { at: Position, key: String },
    /// {at}: {key:?} is already set on line {first}
    Duplicate { at: Position, key: String, first: usize },
    /// the input holds no settings
    Empty,
}

impl Error for ConfigError {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        match self {
            Self::Io { source, .. } => Some(source),
            _ => None,
        }
    }
}

/// {context}
///
/// The message is the context alone; the wrapped error is the source, so a
/// report prints each of them once.
#[derive(Debug, Display)]
#[ignore_extra_doc_attributes]
pub struct Context<E> {
    pub context: String,
    pub error: E,
}

impl<E: Error + 'static> Error for Context<E> {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(&self.error)
    }
}

/// Adds context to the error of a result.
trait WithContext<T, E> {
    fn context(self, context: impl Into<String>) -> Result<T, Context<E>>;
}

impl<T, E> WithContext<T, E> for Result<T, E> {
    fn context(self, context: impl Into<String>) -> Result<T, Context<E>> {
        self.map_err(|error| Context { context: context.into(), error })
    }
}

type Settings = BTreeMap<String, (usize, String)>;

/// Parses `key = value` lines; `#` starts a comment line.
fn parse(text: &str) -> Result<Settings, ConfigError> {
    let mut settings = Settings::new();
    for (index, line) in text.lines().enumerate() {
        let number = index + 1;
        let trimmed = line.trim();
        if trimmed.is_empty() || trimmed.starts_with('#') {
            continue;
        }
        let indent = line.len() - line.trim_start().len();
        let at = Position { line: number, column: indent + 1 };
        let (key, value) = match trimmed.split_once('=') {
            Some(pair) => pair,
            None => return Err(ConfigError::MissingEquals(at, trimmed.to_string())),
        };
        let key = key.trim();
        if key.is_empty() || !key.chars().all(|c| c.is_ascii_alphanumeric() || c == '_' || c == '.') {
            return Err(ConfigError::BadKey { at, key: key.to_string() });
        }
        if let Some((first, _)) = settings.get(key) {
            return Err(ConfigError::Duplicate { at, key: key.to_string(), first: *first });
        }
        settings.insert(key.to_string(), (number, value.trim().to_string()));
    }
    if settings.is_empty() {
        return Err(ConfigError::Empty);
    }
    Ok(settings)
}

fn load_file(path: &str) -> Result<Settings, Context<ConfigError>> {
    let text = std::fs::read_to_string(path)
        .map_err(|source| ConfigError::Io { path: path.to_string(), source })
        .context(format!("while starting with {path}"))?;
    parse(&text).context(format!("in {path}"))
}

/// Prints an error and the chain of its sources.
fn report(error: &dyn Error) {
    println!("error: {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {cause}");
        source = cause.source();
    }
}

fn main() {
    if let Some(path) = std::env::args().nth(1) {
        match load_file(&path) {
            Ok(settings) => {
                for (key, (_, value)) in settings {
                    println!("{key} = {value}");
                }
            }
            Err(error) => {
                report(&error);
                std::process::exit(1);
            }
        }
        return;
    }

    let samples = [
        ("good.conf", "# the server\nhost = example.org\nport = 8080\n"),
        ("no-equals.conf", "host = example.org\n  port 8080\n"),
        ("bad-key.conf", "host name = example.org\n"),
        ("twice.conf", "port = 80\n\nport = 8080\n"),
        ("empty.conf", "# nothing here\n"),
    ];
    for (name, text) in samples {
        match parse(text).context(format!("in {name}")) {
            Ok(settings) => println!("{name}: {} settings", settings.len()),
            Err(error) => report(&error),
        }
    }
    // A read that failed, as `load_file` reports it (the system's own text
    // for a missing file differs between platforms).
    let missing: Result<Settings, _> = Err(ConfigError::Io {
        path: "app.conf".into(),
        source: std::io::ErrorKind::NotFound.into(),
    });
    if let Err(error) = missing.context("while starting with app.conf") {
        report(&error);
    }
}
