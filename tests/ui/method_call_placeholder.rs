use std::path::PathBuf;

#[derive(tolvane::Display)]
/// cannot open {path.display()}
struct OpenFailed {
    path: PathBuf,
}
