#[derive(tolvane::Display)]
#[tolvane(42)]
struct Code;
