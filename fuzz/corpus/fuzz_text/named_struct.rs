#[derive(Debug, Display)]
/// Disk {name} is full ({used:?} of {size:>8} bytes, {{literally}})
pub struct DiskFull<'a> {
    pub name: &'a str,
    pub(crate) used: u64,
    size: u64,
}
