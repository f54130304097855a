//! With the feature `moved`, each port's thiserror module (`with_thiserror`
//! of src/KRATE.rs, as the crate writes it) is copied to OUT_DIR/moved/ and
//! moved there by `$TOLVANE_EXPAND --from-thiserror`; src/lib.rs includes
//! the moved copies as `moved::KRATE::with_thiserror`, and the side-by-side
//! test holds them against the originals as it does the hand ports. Every
//! type of the ports must move: a type kept on thiserror fails the build.

use std::path::Path;
use std::process::Command;
use std::{env, fs};

fn main() {
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=TOLVANE_EXPAND");
    if env::var_os("CARGO_FEATURE_MOVED").is_none() {
        return;
    }
    let expand = env::var_os("TOLVANE_EXPAND")
        .expect("the feature `moved` needs TOLVANE_EXPAND, the tolvane-expand to move the ports with");
    let out = Path::new(&env::var_os("OUT_DIR").expect("cargo sets OUT_DIR")).join("moved");
    let _ = fs::remove_dir_all(&out);
    fs::create_dir_all(&out).expect("OUT_DIR/moved can be made");
    for entry in fs::read_dir("src").expect("src can be read") {
        let path = entry.expect("src can be read").path();
        let name = path.file_name().expect("a file name").to_owned();
        if name == "lib.rs" {
            continue;
        }
        let text = fs::read_to_string(&path).expect("a port can be read");
        let start = text.find("pub mod with_thiserror {").expect("a port has with_thiserror");
        let end = start + text[start..].find("\n}\n").expect("with_thiserror ends at a `}` line") + 3;
        fs::write(out.join(name), &text[start..end]).expect("OUT_DIR/moved can be written");
    }
    let moved = Command::new(&expand)
        .arg("--from-thiserror")
        .arg(&out)
        .output()
        .expect("TOLVANE_EXPAND runs");
    assert!(
        moved.status.success(),
        "tolvane-expand --from-thiserror exited with {}:\n{}",
        moved.status,
        String::from_utf8_lossy(&moved.stderr)
    );
}
