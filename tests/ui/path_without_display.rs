use std::path::PathBuf;

#[derive(tolvane::Display)]
/// cannot open {path}
struct OpenFailed {
    path: PathBuf,
}
