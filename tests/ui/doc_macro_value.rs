#[derive(tolvane::Display)]
#[doc = concat!("disk ", "full")]
struct DiskFull;
