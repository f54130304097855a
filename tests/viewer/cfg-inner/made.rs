//! Only with test: the cfg that a cfg_attr makes, after the file's own
//! attributes.
#![allow(dead_code)]
#![cfg_attr(any(unix, windows), cfg(test))]

/// In a file under test, by a cfg_attr
#[derive(tolvane::Display)]
struct Made;
