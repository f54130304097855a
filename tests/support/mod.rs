//! Helpers shared by the tests that drive the compiler or the editor's macro
//! server with the built macro.

// Not every test that includes this module uses every helper.
#![allow(dead_code)]

use std::path::PathBuf;

/// The proc-macro library cargo built for this test run: the newest
/// `libtolvane-*` dynamic library next to the test executable.
pub fn macro_library() -> PathBuf {
    let exe = std::env::current_exe().expect("test executable path");
    let deps = exe.parent().expect("deps directory");
    let prefix = format!("{}tolvane-", std::env::consts::DLL_PREFIX);
    let suffix = std::env::consts::DLL_SUFFIX;
    std::fs::read_dir(deps)
        .expect("read deps directory")
        .filter_map(Result::ok)
        .map(|e| e.path())
        .filter(|p| {
            let name = p.file_name().and_then(|n| n.to_str()).unwrap_or("");
            name.starts_with(&prefix) && name.ends_with(suffix)
        })
        .max_by_key(|p| p.metadata().and_then(|m| m.modified()).ok())
        .expect("the tolvane proc-macro library next to the test executable")
}
