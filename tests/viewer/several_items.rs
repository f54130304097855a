//! A module of error types, with the other items a real file has.
#![allow(dead_code)]

use std::{fmt, io};

extern crate core;

mod inner;
mod nested {
    /// Not derived: passed over.
    pub struct Hidden;
}

const LIMIT: Limit = Limit { bytes: 10 };
static NAME: &str = "disk";
type Alias<T> = Vec<T>;

macro_rules! noop {
    ($x:expr) => { $x };
}
noop!(1);

fn helper<T: Into<u64>>(x: T) -> Option<u64> where T: Copy {
    Some(x.into())
}

impl fmt::Debug for Limit {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "{}", self.bytes)
    }
}

trait Describe {
    fn describe(&self) -> String;
}

#[derive(Debug, Display)]
/// Disk {name} is full
pub struct DiskFull<T> {
    name: T,
}

/// Limit of {bytes} bytes reached
#[derive(Clone, Copy, Display)]
pub(crate) struct Limit {
    bytes: u64,
}

#[derive(::tolvane::Display)]
/// Short read: {0} of {1} bytes
struct ShortRead(usize, usize);

/// The operation was cancelled
#[derive(Display,)]
struct Cancelled;

#[derive(Display)]
enum Fault<'a> {
    /// disk full: {0}
    Full(&'a str),
    /** io failed
     * with {source:?} */
    Io { source: io::Error },
    #[tolvane("quota exceeded: {used} of {limit}")]
    Quota { used: u64, limit: u64 },
}

/// Nothing to say about {self}
#[derive(Debug)]
#[derive(Display)]
enum Empty {}

#[derive(Display)]
struct Quiet {
    level: u8,
}
