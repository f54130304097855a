use std::path::PathBuf;

/// Disk {0:?} is full
#[derive(Debug, Display)]
pub struct DiskFull(pub PathBuf);

/// Not derived, so not shown.
///
/// Even with a second paragraph.
pub struct Usage {
    pub bytes: u64,
}
