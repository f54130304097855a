/// Read from standard input
struct FromStdin;

union Oops { a: u8 }
