//! What the derives write stays their own beside the user's names: a local
//! `write!` macro, a module without the prelude, and the lints of
//! lifetimes. (A constant named like a binding, `const _0`, still enters the
//! pattern: tests/ui/constant_named_like_a_binding.rs.)

#![deny(single_use_lifetimes)]

mod local_write {
    // Would take over a bare `write!` and print nothing.
    #[allow(unused_macros)]
    macro_rules! write {
        ($($t:tt)*) => {
            Ok(())
        };
    }

    /// code {0}
    #[derive(tolvane::Display)]
    pub struct Code(pub u8);

    #[derive(tolvane::Display)]
    #[prefix_enum_doc_attributes]
    /// outer
    pub enum Prefixed {
        /// inner {0}
        Inner(u8),
    }

    /// pair {0} {1}
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct Pair(pub u8, pub u8);

    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub enum Either {
        /// left {0}
        Left(u8),
        /// wrapped {source}
        Wrapped { source: super::Leaf },
        /// from
        From(#[from] std::fmt::Error),
    }
}

mod without_prelude {
    #![no_implicit_prelude]

    /// unit
    #[derive(::core::fmt::Debug, ::tolvane::Display, ::tolvane::Error)]
    pub struct Unit;

    /// tuple {0}
    #[derive(::core::fmt::Debug, ::tolvane::Display, ::tolvane::Error)]
    pub struct Tuple(#[source] pub super::Leaf);

    #[derive(::core::fmt::Debug, ::tolvane::Display, ::tolvane::Error)]
    pub enum Kinds {
        /// maybe
        Maybe(#[source] ::core::option::Option<super::Leaf>),
        #[error(transparent)]
        Forwarded(#[from] super::Leaf),
    }

    #[allow(dead_code)]
    #[derive(::core::fmt::Debug, ::tolvane::Display)]
    pub enum Empty {}
}

mod lifetimes {
    /// borrowed {0}
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct Borrowed<'a>(pub &'a str);

    /// with source
    #[derive(Debug, tolvane::Display, tolvane::Error)]
    pub struct WithSource<'a, E> {
        pub name: &'a str,
        pub source: E,
    }
}

/// leaf
#[derive(Debug, tolvane::Display, tolvane::Error)]
pub struct Leaf;

#[test]
fn a_local_write_macro_does_not_take_over() {
    use std::error::Error as _;
    assert_eq!(local_write::Code(7).to_string(), "code 7");
    assert_eq!(local_write::Prefixed::Inner(2).to_string(), "outer: inner 2");
    assert_eq!(local_write::Pair(4, 5).to_string(), "pair 4 5");
    assert_eq!(local_write::Either::Left(9).to_string(), "left 9");
    let wrapped = local_write::Either::Wrapped { source: Leaf };
    assert_eq!(wrapped.source().map(ToString::to_string).as_deref(), Some("leaf"));
    let from: local_write::Either = std::fmt::Error.into();
    assert!(from.source().is_some());
}

#[test]
fn a_module_without_the_prelude_builds() {
    use std::error::Error as _;
    assert_eq!(without_prelude::Unit.to_string(), "unit");
    assert_eq!(without_prelude::Tuple(Leaf).source().unwrap().to_string(), "leaf");
    assert!(without_prelude::Kinds::Maybe(None).source().is_none());
    assert_eq!(without_prelude::Kinds::from(Leaf).to_string(), "leaf");
}

#[test]
fn lifetimes_used_once_pass_the_lint() {
    use std::error::Error as _;
    assert_eq!(lifetimes::Borrowed("x").to_string(), "borrowed x");
    let with = lifetimes::WithSource { name: "n", source: Leaf };
    assert_eq!(with.source().unwrap().to_string(), "leaf");
}
