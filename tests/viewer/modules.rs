//! Inline modules, nested: each expansion is named by its path.

/// At the top: {0}
#[derive(Display)]
pub struct Top(u8);

pub mod errors {
    //! A module's own doc and attributes come first.
    #![allow(dead_code)]

    /// Disk {0} is full
    #[derive(Display)]
    pub struct DiskFull(String);

    pub(in crate::errors) mod io {
        #[derive(Debug, Display)]
        pub enum Io {
            /// read failed
            Read,
        }

        mod r#async {
            /// Still waiting
            #[derive(Display)]
            struct Waiting;
        }
    }

    /// Not derived: passed over
    pub struct Plain;
}

mod outline;

#[cfg(test)]
mod tests {
    /// In the tests
    #[derive(Display)]
    struct Fixture;
}

macro_rules! make {
    () => {
        /// In a macro body: left alone
        #[derive(Display)]
        struct FromMacro;
    };
}

my_macro! {
    mod inside_call {
        /// In a macro call: left alone
        #[derive(Display)]
        struct InCall;
    }
}

fn body() {
    mod in_fn {
        /// In a function: left alone
        #[derive(Display)]
        struct InFn;
    }
}

/// After the modules: {0}
#[derive(Display)]
pub struct Last(u8);
