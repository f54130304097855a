// tolvane: Display
pub enum Config {
    /// the key "{key}" is not valid for section "{section}" in the configuration file at\tthe\nline {line}
    BadKey { key: String, section: String, line: u32 },
}
