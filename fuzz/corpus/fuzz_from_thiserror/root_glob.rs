0use *;
use thiserror::Error;

#[derive(Debug, Error)]
#[error("beside a glob of the root")]
pub struct S;
