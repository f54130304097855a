#[derive(tolvane::Display)]
#[tolvane(b"disk full")]
struct Code;
