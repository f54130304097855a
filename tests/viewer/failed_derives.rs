//! Failed derives: each is named by its path in the file, with the variant
//! where the failure is in one, and placed at what is at fault.

pub mod errors {
    pub mod io {
        /// Read failed
        ///
        /// A second paragraph.
        #[derive(Display)]
        pub struct ReadError;

        #[derive(Debug, Display)]
        pub enum WriteError {
            /// disk full
            Full = 1,
            /// denied by {0}
            Denied(String),
            /// first paragraph
            ///
            /// second paragraph
            Paragraphs { code: u8 },
            #[tolvane(42)]
            NotAString,
        }
    }

    // The enum's own message is missing, not a variant's.
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    pub enum Prefixed {
        /// fine
        Fine,
    }
}

#[derive(Display)]
enum Hidden<T> where T: Clone {
    /// shown
    Shown(T),
    #[doc(hidden)]
    r#Hidden,
}
