//! The viewer's lexer hands the derive exactly the tokens the compiler does.
//! `TOLVANE_EXPAND` names the viewer binary (test.sh builds it first).

#![allow(dead_code)]
// items.rs is written for its tokens, every kind of them, not to be run: its
// tab, raw hashes, casts and operators are there for the lexer to meet.
#![allow(
    clippy::tabs_in_doc_comments,
    clippy::needless_raw_string_hashes,
    clippy::cast_possible_truncation,
    clippy::eq_op,
    clippy::identity_op
)]

include!("../items.rs");

#[test]
fn the_lexer_agrees_with_the_compiler() {
    let compiler = [
        TOKENS_LINEDOCS,
        TOKENS_BLOCKDOC,
        TOKENS_COMMENTS,
        TOKENS_LITERALS,
        TOKENS_PUNCTUATION,
        TOKENS_UNICODE,
    ];
    let viewer = std::env::var("TOLVANE_EXPAND").expect("TOLVANE_EXPAND: the tolvane-expand binary");
    let items = concat!(env!("CARGO_MANIFEST_DIR"), "/items.rs");
    let output = std::process::Command::new(&viewer)
        .args(["--all", "--input-tokens", items])
        .output()
        .unwrap_or_else(|e| panic!("run {viewer}: {e}"));
    assert!(output.status.success(), "{}", String::from_utf8_lossy(&output.stderr));
    let stdout = String::from_utf8(output.stdout).unwrap();
    let lexed: Vec<&str> = stdout.lines().collect();
    assert_eq!(lexed.len(), compiler.len(), "one line per item:\n{stdout}");
    for (from_viewer, from_compiler) in lexed.iter().zip(compiler) {
        assert_eq!(*from_viewer, from_compiler);
    }
}
