// Not Rust tokens: nothing changes, exit 2.
use thiserror::Error;
#[derive(Error)]
#[error("unterminated)]
pub struct Broken;
