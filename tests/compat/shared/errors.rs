// Error types that every edition crate derives and checks, beside items.rs
// (whose `chain` lists the messages down an error's sources);
// each crate's lib.rs brings `Display` and `Error` into scope its edition's
// way and includes this file at its root.

/// cannot read {path}
#[derive(Debug, Display, Error)]
pub struct ReadFailed {
    pub path: &'static str,
    pub source: std::io::Error,
}

#[derive(Debug, Display, Error)]
pub enum Load {
    /// io failed
    Io(#[from] std::io::Error),
    /// bad number {text:?}
    Number {
        text: &'static str,
        #[source]
        cause: std::num::ParseIntError,
    },
    /// read failed
    Read(#[from] ReadFailed),
    /// no value for {0}
    Unset(&'static str, #[source] Option<std::env::VarError>),
    /// plugin failed
    Plugin(#[source] Box<dyn std::error::Error + Send + Sync>),
    #[error(transparent)]
    Other(Box<dyn std::error::Error + Send + Sync>),
    /// empty
    Empty,
}

/// while {doing}
#[derive(Debug, Display, Error)]
pub struct Context<E> {
    pub doing: &'static str,
    #[source]
    pub inner: E,
}

#[derive(Debug, Display, Error)]
#[error(transparent)]
pub struct Opaque(#[from] pub Load);

fn read_config() -> Result<(), Load> {
    Err(std::io::Error::new(std::io::ErrorKind::NotFound, "no config"))?;
    Ok(())
}

fn load_opaque() -> Result<(), Opaque> {
    Err(Load::Empty)?;
    Ok(())
}

/// Every error above with the messages down its sources, joined by " / ".
#[must_use]
pub fn error_cases() -> Vec<(String, &'static str)> {
    let io = || std::io::Error::other("disk gone");
    let number = "x1".parse::<u8>().unwrap_err();
    vec![
        (chain(&ReadFailed { path: "a.toml", source: io() }).join(" / "), "cannot read a.toml / disk gone"),
        (chain(&Load::Io(io())).join(" / "), "io failed / disk gone"),
        (chain(&Load::Number { text: "x1", cause: number }).join(" / "), "bad number \"x1\" / invalid digit found in string"),
        (chain(&Load::from(ReadFailed { path: "b", source: io() })).join(" / "), "read failed / cannot read b / disk gone"),
        (chain(&Load::Unset("HOME", None)).join(" / "), "no value for HOME"),
        (chain(&Load::Unset("HOME", Some(std::env::VarError::NotPresent))).join(" / "), "no value for HOME / environment variable not found"),
        (chain(&Load::Plugin("no symbol".into())).join(" / "), "plugin failed / no symbol"),
        (chain(&Load::Other(Box::new(ReadFailed { path: "c", source: io() }))).join(" / "), "cannot read c / disk gone"),
        (chain(&Load::Empty).join(" / "), "empty"),
        (chain(&Context { doing: "saving", inner: Load::Empty }).join(" / "), "while saving / empty"),
        (chain(&Opaque(Load::Io(io()))).join(" / "), "io failed / disk gone"),
        (chain(&read_config().unwrap_err()).join(" / "), "io failed / no config"),
        (chain(&load_opaque().unwrap_err()).join(" / "), "empty"),
        (format!("[{:>12}]", Load::Other("forwarded".into())), "[   forwarded]"),
    ]
}

#[test]
fn errors() {
    let cases = error_cases();
    assert_eq!(cases.len(), 14);
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}
