/// Disk is full
struct DiskFull;
