#[derive(Display)]
/// Disk {0} is full
struct DiskFull(String);

#[derive(Display)]
union Bits { int: u32 }

#[derive(Display)]
#[tolvane(42)]
struct NotAString;
