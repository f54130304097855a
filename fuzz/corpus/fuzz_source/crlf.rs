// tolvane: Display
/// line ends {0}
pub struct Crlf(u8);
