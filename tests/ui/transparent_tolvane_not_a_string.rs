// A #[tolvane] argument that is no string fails as it does everywhere, also
// beside #[error(transparent)].
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
#[error(transparent)]
#[tolvane(1)]
struct Forwarded(std::io::Error);
