#[derive(tolvane::Display)]
#[tolvane("disk" "full")]
struct Code;
