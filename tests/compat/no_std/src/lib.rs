//! The derive in a `#![no_std]` crate: generated code needs only `core`.
//! Messages print without allocating; `alloc` is needed only by the crate's
//! own `String` field.

#![no_std]
#![deny(warnings, missing_docs, unused_qualifications, unsafe_code)]

extern crate alloc;

use alloc::string::String;
use core::fmt::{self, Write};
use tolvane::Display;

/// sensor {id} read {value:>6.2} at {at}ms
#[derive(Debug, Display)]
pub struct Reading {
    /// The sensor.
    pub id: u8,
    /// The value read.
    pub value: f32,
    /// When, in milliseconds since start.
    pub at: u32,
}

/// bus fault
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
pub enum BusError {
    /// timeout after {0}ms
    Timeout(u16),
    /// device {0:#04x} not answering
    Absent(u8),
    /// {0}
    Other(String),
}

/// {0}
#[derive(Debug, Display)]
pub struct Wrapped<E>(pub E);

/// A `fmt::Write` into a fixed buffer.
struct Buffer<'a> {
    bytes: &'a mut [u8],
    len: usize,
}

impl Write for Buffer<'_> {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let end = self.len + text.len();
        let target = self.bytes.get_mut(self.len..end).ok_or(fmt::Error)?;
        target.copy_from_slice(text.as_bytes());
        self.len = end;
        Ok(())
    }
}

/// Writes `value`'s message into `bytes`, with no allocation; `None` when it
/// does not fit.
pub fn render<'a>(value: &dyn fmt::Display, bytes: &'a mut [u8]) -> Option<&'a str> {
    let mut buffer = Buffer { bytes, len: 0 };
    write!(buffer, "{value}").ok()?;
    let Buffer { bytes, len } = buffer;
    core::str::from_utf8(&bytes[..len]).ok()
}
