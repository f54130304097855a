#[derive(Display)]
#[prefix_enum_doc_attributes]
/// storage fault
enum Fault<E> {
    /// disk full
    Full,
    /// io failed: {0}
    Io(E),
    #[tolvane("quota exceeded: {used} of {limit}")]
    Quota { used: u64, limit: u64 },
    /** block
     * comment {code} */
    Other { code: i32 } = 7,
}
