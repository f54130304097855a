// What the crates' tests print of an error: its message and its sources'.

/// Each link's message down the chain of sources, joined by " <- ".
#[must_use]
pub fn chain(error: &(dyn std::error::Error + 'static)) -> String {
    let mut out = error.to_string();
    let mut link = error.source();
    while let Some(source) = link {
        out.push_str(" <- ");
        out.push_str(&source.to_string());
        link = source.source();
    }
    out
}
