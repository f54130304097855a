mod m {
    // tolvane: Display
    /// a
    pub struct A; }
