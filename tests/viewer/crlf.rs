/// Saved on Windows: CR LF line ends
struct Crlf;

/** Block doc
 * over lines */
enum E {
    /// has one
    A,
    B,
}
