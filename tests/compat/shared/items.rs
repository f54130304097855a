// Items that every edition crate derives and checks; each crate's lib.rs
// brings `Display` into scope its edition's way and includes this file.
// Edition-neutral on purpose: no keyword that any edition reserves.

/// a unit struct
#[derive(Display)]
pub struct Unit;

/// {0} and {1:?}
#[derive(Display)]
pub struct Tuple(pub u8, pub &'static str);

/// named {name:>5}|
#[derive(Display)]
pub struct Named {
    pub name: &'static str,
}

/// wrapped: {0}
#[derive(Display)]
pub struct Wrapper<T>(pub T);

/// storage fault
#[derive(Display)]
#[prefix_enum_doc_attributes]
pub enum Fault {
    /// disk full
    Full,
    /// io {0}
    Io(i32),
    #[tolvane("quota {used} of {limit}")]
    Quota { used: u64, limit: u64 },
}

/// the code formatter could not run
#[derive(Display)]
pub struct FormatterFailed {
    pub formatter: &'static str,
    pub status: i32,
}

#[derive(Display)]
pub enum Tool {
    /// {formatter} exited with {status}
    Formatter { formatter: &'static str, status: i32 },
    /// the linter could not run
    Linter { formatter: &'static str },
}

/// storage failed
#[derive(Debug, Display, tolvane::Error)]
pub struct StorageFailed {
    pub source: std::fmt::Error,
}

#[derive(Debug, Display, tolvane::Error)]
pub enum Failure<E> {
    /// wrapped {0}
    Wrapped(#[from] E),
    #[error(transparent)]
    Storage(StorageFailed),
    /// maybe
    Maybe(#[source] Option<std::fmt::Error>),
}

/// The Display of each error along the source chain from `error`.
pub fn chain<E: std::error::Error>(error: &E) -> Vec<String> {
    let mut out = vec![error.to_string()];
    let mut next = error.source();
    while let Some(e) = next {
        out.push(e.to_string());
        next = e.source();
    }
    out
}

/// Every value above with the message it must print.
#[must_use]
pub fn cases() -> Vec<(String, &'static str)> {
    vec![
        (Unit.to_string(), "a unit struct"),
        (Tuple(1, "a").to_string(), "1 and \"a\""),
        (Named { name: "ab" }.to_string(), "named    ab|"),
        (Wrapper(Unit).to_string(), "wrapped: a unit struct"),
        (Wrapper(2.5).to_string(), "wrapped: 2.5"),
        (Fault::Full.to_string(), "storage fault: disk full"),
        (Fault::Io(-5).to_string(), "storage fault: io -5"),
        (Fault::Quota { used: 3, limit: 2 }.to_string(), "storage fault: quota 3 of 2"),
        (FormatterFailed { formatter: "fmt", status: 1 }.to_string(), "the code formatter could not run"),
        (Tool::Formatter { formatter: "fmt", status: 2 }.to_string(), "fmt exited with 2"),
        (Tool::Linter { formatter: "fmt" }.to_string(), "the linter could not run"),
        (chain(&StorageFailed { source: std::fmt::Error }).join(" / "), "storage failed / an error occurred when formatting an argument"),
        (chain(&Failure::from(StorageFailed { source: std::fmt::Error })).join(" / "), "wrapped storage failed / storage failed / an error occurred when formatting an argument"),
        (chain(&Failure::<StorageFailed>::Storage(StorageFailed { source: std::fmt::Error })).join(" / "), "storage failed / an error occurred when formatting an argument"),
        (chain(&Failure::<StorageFailed>::Maybe(None)).join(" / "), "maybe"),
    ]
}

#[test]
fn messages() {
    let cases = cases();
    assert_eq!(cases.len(), 15);
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}
