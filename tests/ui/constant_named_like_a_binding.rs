// A constant named like a positional binding enters the pattern that binds
// the field: no span a derive can give on stable Rust keeps it out.
#![allow(non_upper_case_globals)]
use tolvane::Display;

const _0: u8 = 0;

/// pair {0}
#[derive(Display)]
struct Pair(u8);
