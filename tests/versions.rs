//! The macro crate and its codec (codec/) are one release: users name only
//! `tolvane`, which pins `tolvane-codec` exactly, so a mismatch would pair a
//! macro with a codec it was not tested with, or fail to resolve.

use std::path::Path;

/// The manifest at `path`, relative to the crate's root.
fn manifest(path: &str) -> String {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(path);
    std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("read {}: {e}", path.display()))
}

/// The package's version: the first line `version = "..."` of a manifest,
/// read the way viewer/build.rs reads the crate's.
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
