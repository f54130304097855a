#[derive(tolvane::Display)]
#[tolvane()]
struct Code;
