#[derive(tolvane::Display)]
#[doc(hidden)]
struct Hidden;
