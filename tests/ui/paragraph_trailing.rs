#[derive(tolvane::Display)]
/// Disk is full
///
struct DiskFull;
