//! Compile-fail fixtures: each `tests/ui/*.rs` is compiled by rustc with the
//! built macro (in edition 2021 unless its first line is `// edition: N`),
//! and the compiler's whole output is compared with the `.stderr` file
//! beside it. `TOLVANE_RECORD=1 cargo test --test compile_fail`
//! re-records the expected files; review the diff before committing.

mod support;

use std::path::{Path, PathBuf};
use std::process::Command;

use support::macro_library;

/// The edition a fixture asks for on its first line (`// edition: 2015`),
/// 2021 otherwise.
fn edition_of(fixture: &Path) -> String {
    let text = std::fs::read_to_string(fixture).expect("read fixture");
    let first = text.lines().next().unwrap_or("");
    match first.strip_prefix("// edition:") {
        Some(edition) => edition.trim().to_string(),
        None => "2021".to_string(),
    }
}

fn compile(fixture: &Path, library: &Path, out_dir: &Path) -> String {
    let output = Command::new(std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into()))
        .arg(format!("--edition={}", edition_of(fixture)))
        .arg("--crate-type=lib")
        .arg("--emit=metadata")
        .arg("--color=never")
        .arg("--extern")
        .arg(format!("tolvane={}", library.display()))
        .arg("--out-dir")
        .arg(out_dir)
        .arg(fixture.file_name().unwrap())
        .current_dir(fixture.parent().unwrap())
        .output()
        .expect("run rustc");
    assert!(!output.status.success(), "{} compiled, but it must fail", fixture.display());
    without_toolchain_paths(&String::from_utf8_lossy(&output.stderr).replace("\r\n", "\n"))
}

/// The output with each place in the standard library's sources, which
/// names the compiler's commit and a line of that version
/// (`/rustc/HASH/library/core/src/error.rs:59:0`), as `$RUST/core/src/error.rs`.
fn without_toolchain_paths(output: &str) -> String {
    let mut out = String::with_capacity(output.len());
    for line in output.split_inclusive('\n') {
        let at = if let Some(at) = line.find("/rustc/") {
            at
        } else {
            out.push_str(line);
            continue;
        };
        let after_hash = line[at + "/rustc/".len()..].find('/').map_or(line.len(), |i| at + 7 + i);
        let path = line[after_hash..].trim_end();
        let path = path.strip_prefix("/library").unwrap_or(path);
        let file = path.split(':').next().unwrap_or(path);
        out.push_str(&line[..at]);
        out.push_str("$RUST");
        out.push_str(file);
        out.push('\n');
    }
    out
}

#[test]
fn fixtures_fail_with_the_recorded_diagnostics() {
    let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/ui");
    let library = macro_library();
    let out_dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("ui");
    std::fs::create_dir_all(&out_dir).unwrap();
    let record = std::env::var("TOLVANE_RECORD").as_deref() == Ok("1");
    let mut fixtures: Vec<PathBuf> = std::fs::read_dir(&dir)
        .unwrap()
        .map(|e| e.unwrap().path())
        .filter(|p| p.extension() == Some("rs".as_ref()))
        .collect();
    fixtures.sort();
    assert!(!fixtures.is_empty(), "no fixtures in {}", dir.display());
    let mut mismatches = Vec::new();
    for fixture in &fixtures {
        let actual = compile(fixture, &library, &out_dir);
        let expected_path = fixture.with_extension("stderr");
        if record {
            std::fs::write(&expected_path, &actual).unwrap();
            continue;
        }
        let expected = std::fs::read_to_string(&expected_path).unwrap_or_default();
        if actual != expected {
            mismatches.push(format!(
                "--- {}\n--- expected:\n{}\n--- actual:\n{}",
                fixture.display(),
                expected,
                actual
            ));
        }
    }
    assert!(
        mismatches.is_empty(),
        "{} of {} fixtures differ (TOLVANE_RECORD=1 re-records):\n{}",
        mismatches.len(),
        fixtures.len(),
        mismatches.join("\n")
    );
}
