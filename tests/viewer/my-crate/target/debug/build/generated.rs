/// Build output: never shown
#[derive(Display)]
pub struct Generated;
