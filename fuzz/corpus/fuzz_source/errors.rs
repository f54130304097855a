// tolvane: Display
fn not_a_type() {}

// tolvane: Display
/// both ways
#[derive(tolvane::Display)]
pub struct Both;

// tolvane: Display
/// one configuration
pub enum Configured {
    /// on unix
    #[cfg(unix)]
    Unix,
}

// tolvane: Display
#[tolvane("the derive's attribute")]
pub struct Helper;

// tolvane: Display
pub enum Unmessaged {
    /// one
    One,
    Two,
}

// tolvane: Display
/// left out of this build, and one configuration's code
#[cfg(any())]
pub struct OwnCfg;

// tolvane: Display
pub struct NoMessage;

// tolvane: Display
// tolvane: Display
/// marked twice
pub struct Twice;
