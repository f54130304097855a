//! The macro crate, its codec (codec/) and the viewer (viewer/) are one
//! release, at the version of Cargo.toml: users name only `tolvane`, which
//! pins `tolvane-codec` exactly, so a mismatch would pair a macro with a
//! codec it was not tested with, or fail to resolve; and the viewer's
//! `--version`, which `CMakeLists.txt` reads from Cargo.toml and cargo's
//! build has from viewer/Cargo.toml, must say the same either way.

use std::path::Path;

/// The manifest at `path`, relative to the crate's root.
fn manifest(path: &str) -> String {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(path);
    std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("read {}: {e}", path.display()))
}

/// The package's version: the first line `version = "..."` of a manifest,
/// read the way `CMakeLists.txt` reads the crate's.
fn version_of(manifest: &str) -> Option<&str> {
    manifest.lines().find_map(|line| line.strip_prefix("version = \"")?.strip_suffix('"'))
}

#[test]
fn the_codec_is_released_at_the_crates_version_and_pinned_exactly() {
    let version = env!("CARGO_PKG_VERSION");
    let codec = manifest("codec/Cargo.toml");
    assert_eq!(
        version_of(&codec),
        Some(version),
        "codec/Cargo.toml's version is not the crate's {version} (Cargo.toml): make them equal"
    );
    let dependency = manifest("Cargo.toml")
        .lines()
        .find(|line| line.starts_with("tolvane-codec = "))
        .map(str::to_string)
        .expect("a `tolvane-codec = ...` line in Cargo.toml's dependencies");
    let pinned = format!("tolvane-codec = {{ version = \"={version}\", path = \"codec\" }}");
    assert_eq!(dependency, pinned, "Cargo.toml must pin the codec at the crate's own version");
}

#[test]
fn the_viewer_is_released_at_the_crates_version() {
    let version = env!("CARGO_PKG_VERSION");
    assert_eq!(
        version_of(&manifest("viewer/Cargo.toml")),
        Some(version),
        "viewer/Cargo.toml's version is not the crate's {version} (Cargo.toml): make them equal"
    );
}
