//! The Error derive through the real compiler: source() and its chains,
//! `From` and `?`, every kind of source, transparent errors.

use std::error::Error as StdError;
use std::fmt;
use std::io;

use tolvane::{Display, Error};

/// The Display of each error along the chain from `error`, itself first.
fn chain(error: &(dyn StdError + 'static)) -> Vec<String> {
    let mut out = vec![error.to_string()];
    let mut next = error.source();
    while let Some(e) = next {
        out.push(e.to_string());
        next = e.source();
    }
    out
}

fn io_error() -> io::Error {
    io::Error::new(io::ErrorKind::Other, "disk on fire")
}

/// A leaf error whose Display pads as the formatter asks.
#[derive(Debug)]
struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        if f.alternate() {
            return f.write_str("leaf (alternate)");
        }
        f.pad("leaf")
    }
}

impl StdError for Leaf {}

/// read failed
#[derive(Debug, Display, Error)]
struct Named {
    source: io::Error,
}

/// read failed at {offset}
#[derive(Debug, Display, Error)]
struct Marked {
    offset: u64,
    #[source]
    cause: io::Error,
}

/// a field named source loses to #[source]
#[derive(Debug, Display, Error)]
struct MarkedWins {
    #[source]
    cause: Leaf,
    #[allow(dead_code)]
    source: u8,
}

/// no source
#[derive(Debug, Display, Error)]
struct NoSource {
    #[allow(dead_code)]
    reason: u8,
}

/// tuple source
#[derive(Debug, Display, Error)]
struct Tuple(u8, #[source] Leaf);

/// wrapped
#[derive(Debug, Display, Error)]
struct FromStruct(#[from] io::Error);

/// maybe
#[derive(Debug, Display, Error)]
struct Optional {
    #[source]
    cause: Option<Leaf>,
}

/// maybe boxed
#[derive(Debug, Display, Error)]
struct OptionalBoxed {
    source: core::option::Option<Box<dyn StdError + Send + Sync>>,
}

type BoxedError = Box<dyn StdError + Send + Sync + 'static>;

/// boxed
#[derive(Debug, Display, Error)]
struct Boxed {
    source: Box<dyn StdError + Send + Sync>,
}

/// boxed alone
#[derive(Debug, Display, Error)]
struct BoxedPlain(#[source] Box<dyn StdError>);

/// boxed through an alias
#[derive(Debug, Display, Error)]
struct Aliased(#[from] BoxedError);

/// generic over {0}
#[derive(Debug, Display, Error)]
struct Generic<E>(#[source] E);

/// generic and optional
#[derive(Debug, Display, Error)]
struct GenericOptional<E: fmt::Debug> {
    source: Option<E>,
}

#[derive(Debug, Display, Error)]
#[error(transparent)]
struct Transparent(Leaf);

/// Doc comments of a transparent item are documentation only.
#[derive(Debug, Display, Error)]
#[error(transparent)]
struct TransparentNamed {
    inner: Marked,
}

#[derive(Debug, Display, Error)]
#[error(transparent)]
struct TransparentGeneric<E>(#[from] E);

#[derive(Debug, Display, Error)]
enum Mixed {
    /// io: {0}
    Io(#[from] io::Error),
    /// parse at {line}
    Parse {
        line: u32,
        #[source]
        cause: Leaf,
    },
    /// named
    Named { source: Named },
    /// optional
    Optional(#[source] Option<Leaf>),
    /// boxed
    Boxed(#[from] BoxedError),
    #[error(transparent)]
    Other(Transparent),
    /// plain
    Plain,
    /// empty fields
    Empty {},
}

#[derive(Debug, Display, Error)]
#[prefix_enum_doc_attributes]
/// outer
enum Prefixed<E> {
    /// generic
    Inner(#[from] E),
    #[error(transparent)]
    Forwarded(Leaf),
}

#[derive(Debug, Display, Error)]
enum Never {}

fn question_mark_io() -> Result<(), Mixed> {
    Err(io_error())?
}

fn question_mark_boxed() -> Result<(), Mixed> {
    let boxed: BoxedError = "boxed message".into();
    Err(boxed)?
}

#[test]
fn sources_follow_the_attribute_then_the_name() {
    let cases: Vec<(Box<dyn StdError>, Vec<&str>)> = vec![
        (Box::new(Named { source: io_error() }), vec!["read failed", "disk on fire"]),
        (
            Box::new(Marked { offset: 7, cause: io_error() }),
            vec!["read failed at 7", "disk on fire"],
        ),
        (
            Box::new(MarkedWins { cause: Leaf, source: 1 }),
            vec!["a field named source loses to #[source]", "leaf"],
        ),
        (Box::new(NoSource { reason: 0 }), vec!["no source"]),
        (Box::new(Tuple(1, Leaf)), vec!["tuple source", "leaf"]),
        (Box::new(FromStruct(io_error())), vec!["wrapped", "disk on fire"]),
    ];
    for (error, expected) in cases {
        assert_eq!(chain(error.as_ref()), expected);
    }
}

#[test]
fn option_and_boxed_sources() {
    let cases: Vec<(Box<dyn StdError>, Vec<&str>)> = vec![
        (Box::new(Optional { cause: None }), vec!["maybe"]),
        (Box::new(Optional { cause: Some(Leaf) }), vec!["maybe", "leaf"]),
        (Box::new(OptionalBoxed { source: None }), vec!["maybe boxed"]),
        (
            Box::new(OptionalBoxed { source: Some(Box::new(Named { source: io_error() })) }),
            vec!["maybe boxed", "read failed", "disk on fire"],
        ),
        (Box::new(Boxed { source: "in a box".into() }), vec!["boxed", "in a box"]),
        (Box::new(BoxedPlain(Box::new(Leaf))), vec!["boxed alone", "leaf"]),
        (Box::new(Aliased("aliased".into())), vec!["boxed through an alias", "aliased"]),
    ];
    for (error, expected) in cases {
        assert_eq!(chain(error.as_ref()), expected);
    }
}

#[test]
fn generic_sources_are_bounded_on_the_impl() {
    assert_eq!(chain(&Generic(Leaf)), ["generic over leaf", "leaf"]);
    assert_eq!(
        chain(&Generic(Named { source: io_error() })),
        ["generic over read failed", "read failed", "disk on fire"]
    );
    assert_eq!(chain(&GenericOptional::<Leaf> { source: None }), ["generic and optional"]);
    assert_eq!(
        chain(&GenericOptional { source: Some(Leaf) }),
        ["generic and optional", "leaf"]
    );
    // Not an error: the type still exists and prints, it is no Error.
    let not_error = Generic(5_u8);
    assert_eq!(not_error.to_string(), "generic over 5");
}

#[test]
fn transparent_hands_on_display_and_source() {
    assert_eq!(
        format!("{:>8}|{:<6}|{:#}", Transparent(Leaf), Transparent(Leaf), Transparent(Leaf)),
        "    leaf|leaf  |leaf (alternate)"
    );
    assert!(Transparent(Leaf).source().is_none());
    let named = TransparentNamed { inner: Marked { offset: 3, cause: io_error() } };
    assert_eq!(chain(&named), ["read failed at 3", "disk on fire"]);
    let generic: TransparentGeneric<Named> = Named { source: io_error() }.into();
    // The inner Display's own writing: a message ignores the width.
    assert_eq!(format!("{generic:>13}"), "read failed");
    assert_eq!(chain(&generic), ["read failed", "disk on fire"]);
    let padded: TransparentGeneric<Leaf> = Leaf.into();
    assert_eq!(format!("{padded:^8}"), "  leaf  ");
    assert_eq!(format!("{:>32}", Mixed::Other(Transparent(Leaf))), format!("{:>32}", "leaf"));
    assert_eq!(format!("{:#}", Mixed::Other(Transparent(Leaf))), "leaf (alternate)");
}

#[test]
fn an_enum_mixes_every_kind() {
    assert_eq!(chain(&question_mark_io().unwrap_err()), ["io: disk on fire", "disk on fire"]);
    assert_eq!(chain(&question_mark_boxed().unwrap_err()), ["boxed", "boxed message"]);
    let cases: Vec<(Mixed, Vec<&str>)> = vec![
        (Mixed::Parse { line: 4, cause: Leaf }, vec!["parse at 4", "leaf"]),
        (
            Mixed::Named { source: Named { source: io_error() } },
            vec!["named", "read failed", "disk on fire"],
        ),
        (Mixed::Optional(None), vec!["optional"]),
        (Mixed::Optional(Some(Leaf)), vec!["optional", "leaf"]),
        (Mixed::Other(Transparent(Leaf)), vec!["leaf"]),
        (Mixed::Plain, vec!["plain"]),
        (Mixed::Empty {}, vec!["empty fields"]),
    ];
    for (error, expected) in cases {
        assert_eq!(chain(&error), expected);
    }
}

#[test]
fn prefixed_enums_prefix_transparent_variants_too() {
    let from: Prefixed<Leaf> = Leaf.into();
    assert_eq!(chain(&from), ["outer: generic", "leaf"]);
    assert_eq!(chain(&Prefixed::<Leaf>::Forwarded(Leaf)), ["outer: leaf"]);
    fn is_error<E: StdError>() {}
    is_error::<Never>();
}
