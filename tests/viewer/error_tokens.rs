/// io failed
#[derive(Debug, tolvane::Display, tolvane::Error)]
pub struct Io(#[from] std::io::Error);

/// derives nothing of ours: --all gives it Display
pub struct Plain;
