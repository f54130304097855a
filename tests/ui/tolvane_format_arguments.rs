use std::path::PathBuf;

#[derive(tolvane::Display)]
#[tolvane("cannot open {}", .path.display())]
struct OpenFailed {
    path: PathBuf,
}
