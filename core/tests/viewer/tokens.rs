/// Disk {0} is full
struct DiskFull(String);

union Bits { int: u32 }

#[tolvane(42)]
struct NotAString;
