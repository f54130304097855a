// A crate root of edition 2015: `extern crate thiserror;` stays, noted.
extern crate thiserror;

use thiserror::Error;

#[derive(Debug, Error)]
#[error("old edition")]
pub struct Old;
