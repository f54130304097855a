//! Inner #![cfg] and #![cfg_attr] at the start of an inline module are the
//! module's own, taken after its outer attributes: one that is false leaves
//! out the whole module. The host's options only; cfg_inner_given.args adds
//! `--cfg test`, which turns each module marked "with test" on, and those
//! marked "not with test" off.
#![allow(dead_code)]

// With test.
mod tests {
    #![cfg(test)]
    /// Under test
    #[derive(tolvane::Display)]
    struct UnderTest;
}

mod every_host {
    #![cfg(any(unix, windows))]
    /// On every host
    #[derive(tolvane::Display)]
    struct OnEveryHost;
}

// With test: an inner doc comment before the cfg is an inner attribute too.
mod documented {
    //! The module's doc comes first.
    #![cfg(test)]
    /// Documented, under test
    #[derive(tolvane::Display)]
    struct Documented;
}

// With test: the cfg that a cfg_attr makes.
mod made {
    #![cfg_attr(any(unix, windows), cfg(test))]
    /// Made by a cfg_attr, under test
    #[derive(tolvane::Display)]
    struct Made;
}

// Not with test: a cfg_attr whose predicate is false makes nothing.
mod not_made {
    #![cfg_attr(test, cfg(all(unix, windows)))]
    /// Not made under test
    #[derive(tolvane::Display)]
    struct NotMade;
}

// Not with test: nested cfg_attr.
mod nested_cfg_attr {
    #![cfg_attr(any(unix, windows), cfg_attr(debug_assertions, cfg(not(test))))]
    /// Nested cfg_attr, not under test
    #[derive(tolvane::Display)]
    struct Nested;
}

// With test: the outer cfg and the inner one must both hold.
#[cfg(any(unix, windows))]
mod outer_and_inner {
    #![cfg(test)]
    /// Outer and inner
    #[derive(tolvane::Display)]
    struct OuterAndInner;
}

// Nested modules, each with its own: with test, all but the innermost.
mod outer {
    /// Outer
    #[derive(tolvane::Display)]
    struct Outer;

    mod inner {
        #![cfg(test)]
        /// Inner, under test
        #[derive(tolvane::Display)]
        struct Inner;

        mod innermost {
            #![cfg(not(test))]
            /// Innermost: never, as it is in inner
            #[derive(tolvane::Display)]
            struct Innermost;
        }
    }
}

// A malformed inner cfg or cfg_attr is an error at its place, and nothing in
// its module is derived.
mod malformed {
    #![cfg(test = 1)]
    /// Malformed
    #[derive(tolvane::Display)]
    struct Malformed;
}

mod malformed_cfg_attr {
    #![cfg_attr(any(unix, windows), cfg(test), cfg())]
    /// Malformed in a cfg_attr
    #[derive(tolvane::Display)]
    struct MalformedCfgAttr;
}

/// After the modules
#[derive(tolvane::Display)]
struct After;
