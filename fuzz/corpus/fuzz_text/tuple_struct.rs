#[tolvane("read {0} of {1}: {2}")]
pub struct Short(pub usize, usize, std::io::Error);
