// A misspelt field in a message that a macro's caller passes is reported at
// the caller's message.

macro_rules! error_type {
    ($name:ident, $doc:literal) => {
        #[doc = $doc]
        #[derive(tolvane::Display)]
        pub struct $name {
            pub code: u32,
        }
    };
}

error_type!(Status, "status {cdoe}");
