//! Every ported type, every variant, in both versions: each value must print
//! the same as the thiserror original (plain, padded right and left,
//! alternate), have the same chain of sources, and `?` from each `#[from]`
//! type must give the same value. With the feature `moved`, the same holds
//! for the thiserror modules as `tolvane-expand --from-thiserror` moves them
//! (build.rs). Run with `--nocapture` for the counts.

#![deny(warnings)]

use std::collections::BTreeSet;
use std::error::Error;
use std::io;

/// Wider than every message, so that a width that reaches a formatter's
/// `pad` shows in the output.
const WIDTH: usize = 120;

/// What the test compares of one value, each entry labelled.
fn seen(error: &(dyn Error + 'static)) -> Vec<(String, String)> {
    let mut out = vec![
        ("{}".to_string(), format!("{error}")),
        (format!("{{:>{WIDTH}}}"), format!("{error:>WIDTH$}")),
        (format!("{{:<{WIDTH}}}"), format!("{error:<WIDTH$}")),
        ("{:#}".to_string(), format!("{error:#}")),
    ];
    let mut link = error.source();
    while let Some(source) = link {
        out.push((format!("source {}", out.len() - 3), source.to_string()));
        link = source.source();
    }
    out.push(("sources".to_string(), (out.len() - 4).to_string()));
    out
}

/// The name of a type's variant (or of a struct) as its Debug output
/// begins with it.
fn variant(error: &dyn std::fmt::Debug) -> String {
    let debug = format!("{error:?}");
    debug.chars().take_while(|c| c.is_alphanumeric() || *c == '_').collect()
}

/// One crate's comparisons.
struct Tally {
    krate: &'static str,
    /// `#[error(...)]` attributes of the thiserror version: one per message.
    messages: usize,
    variants: BTreeSet<(String, String)>,
    values: usize,
    froms: usize,
    comparisons: usize,
    /// Of the moved modules, with the feature `moved`.
    moved_values: usize,
    moved_comparisons: usize,
}

impl Tally {
    /// SOURCE is the crate's port, the text of src/KRATE.rs.
    fn new(krate: &'static str, source: &str) -> Self {
        let original = source.split("pub mod with_tolvane").next().unwrap();
        Self {
            krate,
            messages: original.matches("#[error(").count(),
            variants: BTreeSet::new(),
            values: 0,
            froms: 0,
            comparisons: 0,
            moved_values: 0,
            moved_comparisons: 0,
        }
    }

    fn compare<A, B>(&mut self, what: &str, thiserror: A, tolvane: B)
    where
        A: Error + 'static,
        B: Error + 'static,
    {
        let (expected, actual) = (seen(&thiserror), seen(&tolvane));
        assert_eq!(expected, actual, "{}: `{what}` prints otherwise with tolvane", self.krate);
        let ty = std::any::type_name::<A>().split('<').next().unwrap().to_string();
        let _ = self.variants.insert((ty, variant(&thiserror)));
        self.comparisons += expected.len();
        self.values += 1;
    }

    fn compare_from<A, B>(&mut self, what: &str, thiserror: A, tolvane: B)
    where
        A: Error + 'static,
        B: Error + 'static,
    {
        self.compare(what, thiserror, tolvane);
        self.values -= 1;
        self.froms += 1;
    }

    /// The thiserror original against the type as --from-thiserror moved it.
    #[cfg_attr(not(feature = "moved"), allow(dead_code))]
    fn compare_moved<A, B>(&mut self, what: &str, thiserror: A, moved: B)
    where
        A: Error + 'static,
        B: Error + 'static,
    {
        let (expected, actual) = (seen(&thiserror), seen(&moved));
        assert_eq!(expected, actual, "{}: `{what}` prints otherwise once moved", self.krate);
        self.moved_comparisons += expected.len();
        self.moved_values += 1;
    }

    /// Every message of the thiserror version had a value of its own.
    fn done(self) {
        let types: BTreeSet<_> = self.variants.iter().map(|(ty, _)| ty).collect();
        eprintln!(
            "{}: {} types, {} variants; {} values and {} `?` conversions, {} comparisons",
            self.krate,
            types.len(),
            self.variants.len(),
            self.values,
            self.froms,
            self.comparisons
        );
        assert_eq!(self.variants.len(), self.messages, "{}: a variant without a value: {:?}", self.krate, self.variants);
        if cfg!(feature = "moved") {
            eprintln!(
                "{}: moved by tolvane-expand --from-thiserror: {} values and `?` conversions, {} comparisons",
                self.krate, self.moved_values, self.moved_comparisons
            );
            assert_eq!(self.moved_values, self.values + self.froms, "{}: a value not compared once moved", self.krate);
        }
    }
}

/// Builds VALUE in both versions of the port KRATE (its names resolve in
/// `with_thiserror`, then in `with_tolvane`; stand-ins in the module itself)
/// and hands the two to Tally's METHOD; with the feature `moved`, the
/// thiserror version and the one --from-thiserror moved to compare_moved.
macro_rules! in_versions {
    ($tally:ident, $krate:ident, $method:ident, $what:expr, $value:expr) => {
        $tally.$method(
            $what,
            {
                #[allow(unused_imports)]
                use ports::$krate::{with_thiserror::*, *};
                $value
            },
            {
                #[allow(unused_imports)]
                use ports::$krate::{with_tolvane::*, *};
                $value
            },
        );
        #[cfg(feature = "moved")]
        $tally.compare_moved(
            $what,
            {
                #[allow(unused_imports)]
                use ports::$krate::{with_thiserror::*, *};
                $value
            },
            {
                #[allow(unused_imports)]
                use ports::{$krate::*, moved::$krate::with_thiserror::*};
                $value
            },
        );
    };
}

/// Compares each VALUE in the versions of the port KRATE.
macro_rules! compare {
    ($tally:ident, $krate:ident: $($value:expr),+ $(,)?) => {$(
        in_versions!($tally, $krate, compare, stringify!($value), $value);
    )+};
}

/// `?` from each SOURCE into TYPE, in the versions of KRATE.
macro_rules! compare_from {
    ($tally:ident, $krate:ident, $ty:ident: $($source:expr),+ $(,)?) => {$(
        in_versions!($tally, $krate, compare_from, concat!("? from ", stringify!($source)),
                     lift::<_, $ty>($source));
    )+};
}

macro_rules! tally {
    ($krate:ident) => {
        Tally::new(stringify!($krate), include_str!(concat!("../src/", stringify!($krate), ".rs")))
    };
}

/// SOURCE turned into T by `?`, as a function returning `Result<_, T>` does.
fn lift<S, T: From<S>>(source: S) -> T {
    fn fails<S, T: From<S>>(source: S) -> Result<(), T> {
        Err::<(), S>(source)?;
        Ok(())
    }
    fails(source).unwrap_err()
}

/// An error from the system: its message does not pad.
fn os_error() -> io::Error {
    io::Error::from_raw_os_error(24)
}

/// An error made from a text: its message pads, as a `str` does.
fn custom_error(text: &str) -> io::Error {
    io::Error::new(io::ErrorKind::Other, text)
}

fn utf8_error() -> std::str::Utf8Error {
    let bytes = vec![b'a', 0xff];
    std::str::from_utf8(&bytes).unwrap_err()
}

fn from_utf8_error() -> std::string::FromUtf8Error {
    String::from_utf8(vec![0xc3]).unwrap_err()
}

fn parse_int_error() -> std::num::ParseIntError {
    "12x".parse::<u64>().unwrap_err()
}

#[test]
fn caps() {
    let mut t = tally!(caps);
    compare!(t, caps: CapsError::from("unknown capability CAP_FOO"), CapsError::from(String::new()));
    t.done();
}

#[test]
fn effective_limits() {
    let mut t = tally!(effective_limits);
    compare!(t, effective_limits:
        Error::SysInfo(SysInfoError("no system information")),
        Error::IoError(custom_error("cannot read /proc/meminfo")),
        Error::IoExplainedError(os_error(), "opening /proc/self/limits".to_string()),
        Error::Utf8Error(utf8_error()),
        Error::U64Error(parse_int_error(), "12x".to_string()),
    );
    compare_from!(t, effective_limits, Error:
        SysInfoError("no system information"),
        custom_error("cannot read"),
        os_error(),
        utf8_error(),
    );
    t.done();
}

#[test]
fn filedescriptor() {
    let mut t = tally!(filedescriptor);
    compare!(t, filedescriptor:
        Error::Pipe(os_error()),
        Error::Socketpair(custom_error("no socketpair")),
        Error::Socket(os_error()),
        Error::Bind(os_error()),
        Error::Getsockname(os_error()),
        Error::Listen(os_error()),
        Error::Connect(custom_error("refused")),
        Error::Accept(os_error()),
        Error::Fcntl(os_error()),
        Error::Cloexec(os_error()),
        Error::FionBio(os_error()),
        Error::Poll(os_error()),
        Error::Dup { fd: 3, source: os_error() },
        Error::Dup2 { src_fd: 3, dest_fd: -1, source: custom_error("bad descriptor") },
        Error::IllegalFdValue(-1),
        Error::FdValueOutsideFdSetSize(70_000),
        Error::OnlySocketsNonBlocking,
        Error::SetStdHandle(os_error()),
        Error::Io(custom_error("broken pipe")),
    );
    compare_from!(t, filedescriptor, Error: os_error(), custom_error("broken pipe"));
    t.done();
}

#[test]
fn netlink_packet_utils() {
    let mut t = tally!(netlink_packet_utils);
    compare!(t, netlink_packet_utils:
        EncodeError::from(AnyhowError("attribute too long")),
        DecodeError::from(AnyhowError("buffer too short")),
        DecodeError::from(AnyhowError("")),
    );
    t.done();
}

#[test]
fn protobuf_support() {
    let mut t = tally!(protobuf_support);
    compare!(t, protobuf_support:
        StrLitDecodeError::FromUtf8Error(from_utf8_error()),
        StrLitDecodeError::OtherError,
        LexerError::IncorrectInput,
        LexerError::UnexpectedEof,
        LexerError::ExpectChar('}'),
        LexerError::ExpectChar('\n'),
        LexerError::ParseIntError,
        LexerError::ParseFloatError,
        LexerError::IncorrectFloatLit,
        LexerError::IncorrectJsonEscape,
        LexerError::IncorrectJsonNumber,
        LexerError::IncorrectUnicodeChar,
        LexerError::ExpectHexDigit,
        LexerError::ExpectOctDigit,
        LexerError::ExpectDecDigit,
        LexerError::StrLitDecodeError(StrLitDecodeError::OtherError),
        LexerError::StrLitDecodeError(StrLitDecodeError::FromUtf8Error(from_utf8_error())),
        LexerError::ExpectedIdent,
        TopoSortCycle,
    );
    compare_from!(t, protobuf_support, StrLitDecodeError: from_utf8_error());
    compare_from!(t, protobuf_support, LexerError:
        StrLitDecodeError::OtherError,
        StrLitDecodeError::FromUtf8Error(from_utf8_error()),
    );
    t.done();
}

#[test]
fn serde_xml_rs() {
    let mut t = tally!(serde_xml_rs);
    compare!(t, serde_xml_rs:
        Error::UnexpectedToken { token: "StartElement".to_string(), found: "EndDocument".to_string() },
        Error::Custom { field: "missing field `id`".to_string() },
        Error::UnsupportedOperation { operation: "serialize_bytes".to_string() },
        Error::Io { source: custom_error("stream closed") },
        Error::FromUtf8Error { source: from_utf8_error() },
        Error::ParseIntError { source: parse_int_error() },
        Error::ParseFloatError { source: "1.2.3".parse::<f64>().unwrap_err() },
        Error::ParseBoolError { source: "yes".parse::<bool>().unwrap_err() },
        Error::Syntax { source: XmlReaderError("1:5 Unexpected end of stream") },
    );
    compare_from!(t, serde_xml_rs, Error:
        os_error(),
        from_utf8_error(),
        parse_int_error(),
        "1.2.3".parse::<f64>().unwrap_err(),
        "yes".parse::<bool>().unwrap_err(),
        XmlReaderError("1:5 Unexpected end of stream"),
    );
    t.done();
}

#[test]
fn messages() {
    let mut t = tally!(messages);
    compare!(t, messages:
        Placeholders::Short(3, 10),
        Placeholders::Missing { name: "port".to_string(), table: "server".to_string() },
        Placeholders::Widths(-2.5, 42),
        Placeholders::Implicit(7, "main.rs".to_string()),
        Placeholders::ImplicitSpecs { key: "k\"ey".to_string() },
        Placeholders::Named { speaker: "ada".to_string(), words: "hello".to_string() },
        Placeholders::Braces(9),
        Placeholders::Mixed(1, 2),
        Spelling::BlankBefore,
        Spelling::BlankAfter,
        Spelling::LineBreak,
        Spelling::Tab,
        Spelling::Slash,
        Spelling::Star,
        Spelling::Bang,
        Spelling::Empty,
        Spelling::Raw(1),
        Spelling::EscapesKept(2, 3),
        Spelling::EscapedBrace(4),
        Spelling::NewLiteral(5),
        Spelling::Multiline,
        Spelling::Unicode,
        Spelling::NoBreakSpace,
        Spelling::OnOneLine,
        Spelling::Wrapped(6),
        Documented::Stopping,
        Documented::Hidden,
        Documented::Io(custom_error("forwarded")),
        Described("caps".to_string()),
        Shown(12.5),
        Covered::<_, io::Error>::Value("value"),
        Covered::<(), _>::Wrapped(custom_error("wrapped")),
        renamed::Renamed,
    );
    compare_from!(t, messages, Documented: custom_error("converted"));
    assert_eq!(ports::messages::with_tolvane::shown(&7), "7");
    t.done();
}

/// Types whose Display is the user's (by hand, or tolvane's derive beside
/// thiserror's) have no message to count: their Error alone is derived,
/// and compared here.
#[test]
fn own_display() {
    let mut t = Tally::new("messages", "");
    in_versions!(t, messages, compare, "OwnDisplay", own::OwnDisplay { cause: os_error() });
    in_versions!(t, messages, compare, "Beside", own::Beside::Io(custom_error("gone")));
    in_versions!(t, messages, compare_from, "? into Beside", lift::<_, own::Beside>(os_error()));
    assert_eq!(t.variants.len(), 2);
}

#[test]
fn shapes() {
    let mut t = tally!(shapes);
    compare!(t, shapes:
        Load::Missing { name: "app.toml", source: None },
        Load::Missing { name: "app.toml", source: Some(custom_error("no such file")) },
        Load::Plugin("zstd", Box::new(Cause("symbol not found"))),
        Load::Plugin("zstd", Box::new(Step { step: 2, cause: Some(Cause("timed out")) })),
        Load::Value(Box::new(parse_int_error())),
        Load::Other(Box::new(custom_error("forwarded"))),
        Load::Other(Box::new(Context { doing: "saving", cause: Cause("disk full") })),
        Load::Bare,
        Context { doing: "reading", cause: os_error() },
        Context { doing: "reading", cause: Load::Missing { name: "a", source: Some(os_error()) } },
        Step { step: 1, cause: None },
        Step { step: 3, cause: Some(Cause("interrupted")) },
        Retry::GaveUp(3, Cause("connection refused")),
        Retry::<Cause>::Cancelled,
        Opaque(Box::new(Cause("hidden"))),
        Opaque(Box::new(Step { step: 4, cause: Some(Cause("below")) })),
    );
    compare_from!(t, shapes, Load: BoxError::from("not a number"), BoxError::from(custom_error("io")));
    compare_from!(t, shapes, Opaque: BoxError::from("opaque"), BoxError::from(Cause("padded")));
    t.done();
}

#[test]
fn sys_mount() {
    let mut t = tally!(sys_mount);
    compare!(t, sys_mount:
        ScopedMountError::Supported(custom_error("/proc/filesystems unreadable")),
        ScopedMountError::Mount(os_error()),
    );
    t.done();
}

#[test]
fn sysctl() {
    let mut t = tally!(sysctl);
    let no_nul = || std::ffi::CStr::from_bytes_with_nul(b"kern").unwrap_err();
    compare!(t, sysctl:
        SysctlError::NotFound("kern.ostype".to_string()),
        SysctlError::UnknownType,
        SysctlError::ExtractionError,
        SysctlError::ParseError,
        SysctlError::MissingImplementation,
        SysctlError::IoError(os_error()),
        SysctlError::Utf8Error(utf8_error()),
        SysctlError::NoReadAccess,
        SysctlError::NoWriteAccess,
        SysctlError::NotSupported,
        SysctlError::ShortRead { read: 4, reported: 8 },
        SysctlError::InvalidCStr(no_nul()),
    );
    compare_from!(t, sysctl, SysctlError: custom_error("denied"), utf8_error(), no_nul());
    t.done();
}

#[test]
fn tree_sitter_highlight() {
    let mut t = tally!(tree_sitter_highlight);
    compare!(t, tree_sitter_highlight: Error::Cancelled, Error::InvalidLanguage, Error::Unknown);
    t.done();
}

#[test]
fn tree_sitter_tags() {
    let mut t = tally!(tree_sitter_tags);
    compare!(t, tree_sitter_tags:
        Error::Query(QueryError("Query error at 1:2. Invalid node type foo")),
        Error::Regex(RegexError("unclosed group")),
        Error::Cancelled,
        Error::InvalidLanguage,
        Error::InvalidCapture("foo".to_string()),
    );
    compare_from!(t, tree_sitter_tags, Error: QueryError("Invalid syntax"), RegexError("empty"));
    t.done();
}
