#[derive(tolvane::Display)]
/// Disk is full
///
/// Free some space first
struct DiskFull;
