#[ignore_extra_doc_attributes]
/// first line
///
/// more text that is ignored
pub enum E {
    /// a {r#type}
    A { r#type: u8 },
    #[doc = "b"]
    #[doc = concat!("c", "d")]
    B,
}
