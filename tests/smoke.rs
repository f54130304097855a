// The derive through the real compiler: a doc comment becomes the message.

#[derive(tolvane::Display)]
/// Disk is full
struct DiskFull;

#[test]
fn doc_comment_is_the_message() {
    assert_eq!(DiskFull.to_string(), "Disk is full");
}
