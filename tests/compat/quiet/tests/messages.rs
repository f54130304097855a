//! The strictly linted crate's items print their messages.

#[test]
fn every_item_prints_its_message() {
    let cases = compat_quiet::cases();
    assert_eq!(cases.len(), 26);
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}

fn load(text: &str) -> compat_quiet::Result<usize> {
    if text.is_empty() {
        return Err(compat_quiet::Error::Empty);
    }
    Ok(text.len())
}

#[test]
fn the_derive_leaves_the_user_items_alone() {
    use compat_quiet::Code;
    assert_eq!(Code::Tenth as u8, 10);
    let _ = compat_quiet::Formatter;
    let _ = compat_quiet::core::fmt::Display;
    assert_eq!(load("").map_err(|e| e.to_string()), Err("the file is empty".to_string()));
    assert_eq!(load("a=1").map_err(|e| e.to_string()), Ok(3));
}
