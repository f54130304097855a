// Macro fragments (None-delimited groups) where the derive needs a string
// literal, and a placeholder whose field binding the fragment's hygiene hides.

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
