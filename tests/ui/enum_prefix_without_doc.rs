#[derive(tolvane::Display)]
#[prefix_enum_doc_attributes]
enum Fault {
    /// disk full
    Full,
}
