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

fn open_file() -> Result<(), compat_quiet::PluginError> {
    Err(std::io::Error::new(std::io::ErrorKind::NotFound, "no such file"))?;
    Ok(())
}

fn open_plugin() -> Result<(), compat_quiet::Hidden> {
    open_file()?;
    Ok(())
}

#[test]
fn errors_chain_their_sources() {
    use compat_quiet::{chain, Error, Failure, Hidden, PluginError};
    let io = || std::io::Error::other("disk gone");
    let cases = [
        (chain(&PluginError::Open(io())), "cannot open the plugin / disk gone"),
        (
            chain(&PluginError::Version { text: "v1".into(), cause: "v1".parse::<u8>().unwrap_err() }),
            "bad version \"v1\" / invalid digit found in string",
        ),
        (chain(&PluginError::Missing { name: "zstd".into(), source: None }), "the plugin zstd is not installed"),
        (
            chain(&PluginError::Missing { name: "zstd".into(), source: Some(io()) }),
            "the plugin zstd is not installed / disk gone",
        ),
        (chain(&PluginError::Failed("crashed".into())), "the plugin failed / crashed"),
        (chain(&PluginError::from(Error::Empty)), "the file is empty"),
        (
            chain(&PluginError::Config(Error::Io { path: "p.toml".into(), source: io() })),
            "could not read p.toml: disk gone / disk gone",
        ),
        (chain(&Failure { doing: "loading", inner: PluginError::Open(io()) }), "while loading / cannot open the plugin / disk gone"),
        (chain(&Hidden(PluginError::Failed("crashed".into()))), "the plugin failed / crashed"),
        (chain(&open_plugin().unwrap_err()), "cannot open the plugin / no such file"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}
