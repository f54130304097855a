// A crate root of edition 2015: `extern crate thiserror;` stays, noted.
extern crate thiserror;

use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
/// old edition
pub struct Old;
