#[derive(tolvane::Display)]
#[prefix_enum_doc_attributes]
/// storage fault
///
/// More documentation that is not part of the message.
enum Fault {
    /// disk full
    Full,
}
