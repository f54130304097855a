//! A file's inner cfg is the whole file's: this one holds on every host.
#![cfg(any(unix, windows))]

/// In a file on every host
#[derive(tolvane::Display)]
struct EveryHost;
