//! The codec's constants (codec/src/wire.rs) are the contract's
//! (core/include/tolvane/wire.hpp and `text_rules.hpp`): every constant that
//! both sides hold is read from the headers and compared, and the identifier rule, which the
//! Rust decoder cannot take from C++, is held to the cases the C++ rule is
//! held to (tests/contract/identifiers.txt).

use std::collections::BTreeMap;
use std::path::Path;

// Its `#[inline(always)]` is for the codec's unoptimised build (codec/src/lib.rs).
#[allow(dead_code, clippy::inline_always)]
#[path = "../codec/src/wire.rs"]
mod wire;

fn read(path: &str) -> String {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(path);
    std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("read {}: {e}", path.display()))
}

const HEADER: &str = "core/include/tolvane/wire.hpp";
const RULES: &str = "core/include/tolvane/text_rules.hpp";

/// The header's `inline constexpr u8 name = value;` and `u32` lines.
fn integer_constants(header: &str) -> BTreeMap<String, (String, u64)> {
    let mut constants = BTreeMap::new();
    for line in header.lines() {
        let rest = match line.strip_prefix("inline constexpr ") {
            Some(rest) => rest,
            None => continue,
        };
        let (ty, name, value) = match rest.strip_suffix(';').and_then(|r| {
            let (ty, r) = r.split_once(' ')?;
            let (name, value) = r.split_once(" = ")?;
            Some((ty, name, value))
        }) {
            Some(parts) if parts.0 == "u8" || parts.0 == "u32" => parts,
            _ => continue,
        };
        let value = match value.parse() {
            Ok(v) => v,
            // A constant made of a macro: the macro's value.
            Err(_) => define(header, value),
        };
        constants.insert(name.to_string(), (ty.to_string(), value));
    }
    constants
}

/// The value of `#define NAME value`.
fn define(header: &str, name: &str) -> u64 {
    let prefix = format!("#define {name} ");
    let line = header
        .lines()
        .find_map(|line| line.strip_prefix(prefix.as_str()));
    let value = line.unwrap_or_else(|| panic!("{HEADER}: no `{prefix}...`"));
    value
        .trim()
        .parse()
        .unwrap_or_else(|_| panic!("{HEADER}: `{prefix}{value}` is no number"))
}

/// The text between the first `{` and the last `}` of the line that starts
/// with `start`, split at commas, each item trimmed of blanks and `quote`s.
fn list(header: &str, start: &str, quote: char) -> Vec<String> {
    let line = header.lines().find(|line| line.starts_with(start));
    let line = line.unwrap_or_else(|| panic!("no line `{start}...`"));
    let inner = &line[line.find('{').unwrap() + 1..line.rfind('}').unwrap()];
    inner
        .split(',')
        .map(|item| item.trim().trim_matches(quote).to_string())
        .collect()
}

#[test]
fn the_codecs_constants_are_the_headers() {
    let header = read(HEADER);
    let constants = integer_constants(&header);
    // Every byte-sized constant of the layout has its Rust twin here.
    let rust: &[(&str, u64)] = &[
        ("status_tokens", wire::STATUS_TOKENS.into()),
        ("status_failure", wire::STATUS_FAILURE.into()),
        ("status_derived_spans", wire::STATUS_DERIVED_SPANS.into()),
        ("tag_group", wire::TAG_GROUP.into()),
        ("tag_ident", wire::TAG_IDENT.into()),
        ("tag_punct", wire::TAG_PUNCT.into()),
        ("tag_literal", wire::TAG_LITERAL.into()),
        ("tag_text", wire::TAG_TEXT.into()),
        ("delimiter_parenthesis", wire::DELIMITER_PARENTHESIS.into()),
        ("delimiter_brace", wire::DELIMITER_BRACE.into()),
        ("delimiter_bracket", wire::DELIMITER_BRACKET.into()),
        ("delimiter_none", wire::DELIMITER_NONE.into()),
        ("spacing_alone", wire::SPACING_ALONE.into()),
        ("spacing_joint", wire::SPACING_JOINT.into()),
        ("call_site_span_id", wire::CALL_SITE_SPAN_ID as u64),
        ("max_nesting_depth", wire::MAX_NESTING_DEPTH as u64),
        ("max_input_span_count", wire::MAX_INPUT_SPAN_COUNT.into()),
    ];
    for (name, value) in rust {
        let found = constants.get(*name).map(|(_, v)| *v);
        assert_eq!(
            found,
            Some(*value),
            "{HEADER}'s `{name}` and codec/src/wire.rs's"
        );
    }
    for (name, (ty, _)) in &constants {
        assert!(
            ty != "u8" || rust.iter().any(|(n, _)| n == name),
            "{HEADER}'s `{name}` has no twin in codec/src/wire.rs (and in this test's table)"
        );
    }
    let magic = list(&header, "inline constexpr char magic[4] = ", '\'');
    let magic: Vec<u8> = magic.iter().map(|c| c.as_bytes()[0]).collect();
    assert_eq!(magic, wire::MAGIC, "{HEADER}'s magic");
}

#[test]
fn the_codecs_text_rules_are_the_headers() {
    let rules = read(RULES);
    let not_raw = list(&rules, "inline constexpr char not_raw_names", '"');
    assert_eq!(not_raw, wire::NOT_RAW_NAMES, "{RULES}'s not_raw_names");
    // The characters of is_rust_punct's `case '.':` labels.
    let start = rules
        .find("constexpr bool is_rust_punct(")
        .expect("is_rust_punct");
    let body = &rules[start..start + rules[start..].find("return true;").unwrap()];
    let mut cases: Vec<u8> = body
        .split("case '")
        .skip(1)
        .map(|case| match case.as_bytes() {
            [b'\\', c, b'\'', b':', ..] | [c, b'\'', b':', ..] => *c,
            _ => panic!("{RULES}: a case label that is no character: {case:?}"),
        })
        .collect();
    cases.sort_unstable();
    let rust: Vec<u8> = (0..=255).filter(|&c| wire::is_rust_punct(c)).collect();
    assert_eq!(rust, cases, "{RULES}'s is_rust_punct and wire.rs's");
}

#[test]
fn the_codecs_identifier_rule_takes_the_shared_cases() {
    let cases = read("tests/contract/identifiers.txt");
    let mut count = 0;
    for line in cases.lines().filter(|line| !line.starts_with('#')) {
        let (sign, text) = line.split_at(1);
        let text = text.strip_prefix(' ').unwrap_or(text);
        assert!(
            sign == "+" || sign == "-",
            "a case that is no `+` or `-`: {line:?}"
        );
        assert_eq!(wire::ident_kind(text).is_some(), sign == "+", "{text:?}");
        count += 1;
    }
    assert!(
        count > 10,
        "tests/contract/identifiers.txt has {count} cases"
    );
}
