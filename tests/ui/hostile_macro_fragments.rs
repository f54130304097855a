// Macro fragments (None-delimited groups) where the derive needs a string
// literal. A placeholder in a message from the macro's caller finds the
// field the macro's body writes (Placeholder), so it has no error here.

macro_rules! with_doc {
    ($doc:expr, $name:ident) => {
        #[derive(tolvane::Display)]
        #[doc = $doc]
        struct $name(u8);
    };
}
with_doc!(concat!("a", "b"), Concatenated);
with_doc!("field {0}", Placeholder);

macro_rules! with_attribute {
    ($attr:meta, $name:ident) => {
        #[derive(tolvane::Display)]
        #[$attr]
        struct $name;
    };
}
with_attribute!(tolvane(1), MetaNumber);
with_attribute!(tolvane = "x", MetaNameValue);
