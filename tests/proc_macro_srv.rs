//! The editor's road: rust-analyzer does not load procedural macros itself
//! but runs the toolchain's `rust-analyzer-proc-macro-srv` and talks to it in
//! JSON lines on stdin/stdout. This test drives that server the way the
//! editor does: it checks the protocol version, loads the built macro, lists
//! its derives and expands items through it, many times in one long-lived
//! server, since the macro must keep no state between calls.
//!
//! The protocol is the server's own (read from its answers and error
//! messages, no crate of its is used): requests `ApiVersionCheck`,
//! `SetConfig`, `ListMacros` and `ExpandMacro`; token trees travel as flat
//! arrays (`subtree`: open span, close span, delimiter, first and end index
//! into `token_tree`, five numbers each; `ident`: span, text index, raw flag;
//! `punct`: span, character, joint flag; `literal`: span, text index, kind,
//! suffix index; `token_tree`: index << 2 | tag, with tags subtree 0,
//! literal 1, punct 2, ident 3; `text`: the strings). Spans are plain ids.

mod support;

use std::io::{BufRead, BufReader, Write};
use std::path::PathBuf;
use std::process::{Child, ChildStdin, ChildStdout, Command, Stdio};

const CALL_SITE: u32 = 1;
const MIXED_SITE: u32 = 2;
const DEF_SITE: u32 = 0;
/// Span ids of input tokens start here, one per token.
const FIRST_INPUT_SPAN: u32 = 10;
const NO_SUFFIX: u32 = u32::MAX;

/// The item of the crate's overview, its expansion, and the ids that the
/// expansion must keep from the input.
const DISK: &str = r#"# [ doc = " Disk {name} is full" ] struct Disk < T > { name : T }"#;
const DISK_EXPANDED: &str = "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , single_use_lifetimes ) ] \
    const _ : ( ) = { impl < T > :: core :: fmt :: Display for Disk < T > where T : :: core :: fmt :: Display \
    { fn fmt ( & self , formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result \
    { # [ allow ( unused_variables , unused_assignments ) ] let Self { name } = self ; \
    :: core :: write ! ( formatter , \"Disk {} is full\" , name ) } } } ;";

const FAULT: &str = r#"# [ prefix_enum_doc_attributes ] # [ doc = " storage fault" ] enum Fault { # [ doc = " disk full" ] Full , # [ doc = " io failed: {0}" ] Io ( u32 ) , }"#;
const FAULT_EXPANDED: &str = "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , single_use_lifetimes ) ] \
    const _ : ( ) = { impl :: core :: fmt :: Display for Fault \
    { fn fmt ( & self , formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result \
    { # [ allow ( unused_variables , unused_assignments ) ] match self { \
    Self :: Full => { :: core :: write ! ( formatter , \"storage fault\" ) ? ; :: core :: write ! ( formatter , \": \" ) ? ; :: core :: write ! ( formatter , \"disk full\" ) } , \
    Self :: Io ( _0 ) => { :: core :: write ! ( formatter , \"storage fault\" ) ? ; :: core :: write ! ( formatter , \": \" ) ? ; :: core :: write ! ( formatter , \"io failed: {}\" , _0 ) } , \
    } } } } ;";

const UNION: &str = r#"# [ doc = " A union" ] union Bits { int : u32 , float : f32 }"#;
const UNION_EXPANDED: &str = ":: core :: compile_error ! { \"Unions are not supported\" }";

const PARAGRAPH: &str = r#"# [ doc = " Disk is full" ] # [ doc = "" ] # [ doc = " Free some space" ] struct DiskFull ;"#;
const PARAGRAPH_FAILURE: &str = "Paragraph breaks in multi-line doc comments are disabled by default by tolvane. \
    Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute \
    to your type next to the derive";

#[test]
fn the_editor_macro_server_loads_lists_and_expands_the_derive() {
    let library = library_path();
    let mut server = Server::start();

    let version = server.request(r#"{"ApiVersionCheck":{}}"#);
    let version = version.get("ApiVersionCheck").and_then(Json::number);
    assert!(matches!(version, Some(v) if v >= 1.0), "no protocol version: {version:?}");
    let config = server.request(r#"{"SetConfig":{"span_mode":"Id"}}"#);
    assert_eq!(config.get("SetConfig").and_then(|c| c.get("span_mode")).and_then(Json::text), Some("Id"));

    let listed = server.request(&format!(r#"{{"ListMacros":{{"dylib_path":{}}}}}"#, json_string(&library)));
    let listed = listed.get("ListMacros").and_then(|l| l.get("Ok")).unwrap_or_else(|| panic!("ListMacros failed: {listed:?}"));
    let names: Vec<(&str, &str)> = listed
        .array()
        .iter()
        .map(|pair| (pair.array()[0].text().unwrap_or(""), pair.array()[1].text().unwrap_or("")))
        .collect();
    assert_eq!(names, [("Display", "CustomDerive"), ("Error", "CustomDerive")]);

    // Each item in turn, and all of them again and again in the same server:
    // every answer must be the first one.
    let cases = [
        (DISK, Ok(DISK_EXPANDED)),
        (FAULT, Ok(FAULT_EXPANDED)),
        (UNION, Ok(UNION_EXPANDED)),
        (PARAGRAPH, Err(PARAGRAPH_FAILURE)),
    ];
    for round in 0..50 {
        for (input, expected) in &cases {
            let (answer, _) = server.expand(&library, input);
            let expected = expected.map(str::to_string).map_err(str::to_string);
            assert_eq!(answer, expected, "round {round}, input {input}");
        }
    }
}

#[test]
fn expanded_tokens_keep_the_spans_of_the_input() {
    let library = library_path();
    let mut server = Server::start();
    let (answer, spans) = server.expand(&library, DISK);
    assert_eq!(answer.as_deref(), Ok(DISK_EXPANDED));
    let input = lex(DISK);
    let input_span = |text: &str| {
        input
            .iter()
            .find(|(t, _)| t == text)
            .map_or_else(|| panic!("{text} not in the input"), |(_, s)| *s)
    };
    let span_of = |text: &str| spans.iter().find(|(t, _)| t == text).map(|(_, s)| *s);
    // Made by the derive: the call site, but for the method's parameter, at
    // the mixed site wherever it is named. Taken from the item: its own span.
    // The format string was made from the doc literal and carries its span.
    assert_eq!(span_of("impl"), Some(CALL_SITE));
    let formatters: Vec<u32> = spans.iter().filter(|(t, _)| t == "formatter").map(|(_, s)| *s).collect();
    assert_eq!(formatters, [MIXED_SITE, MIXED_SITE]);
    assert_eq!(span_of("Disk"), Some(input_span("Disk")));
    assert_eq!(span_of("name"), Some(input_span("name")));
    assert_eq!(span_of("\"Disk {} is full\""), Some(input_span("\" Disk {name} is full\"")));
    // The `Display` bound's path: its second colons are mixed-site.
    assert!(spans.iter().any(|(t, s)| t == ":" && *s == MIXED_SITE));
}

/// The built macro's path, as the server's JSON requests carry it.
fn library_path() -> String {
    let library = support::macro_library();
    library.to_str().expect("a UTF-8 library path").to_string()
}

struct Server {
    child: Child,
    input: ChildStdin,
    output: BufReader<ChildStdout>,
}

impl Server {
    /// Starts the toolchain's server, found as the editor finds it: in the
    /// sysroot's `libexec`.
    fn start() -> Server {
        let rustc = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into());
        let sysroot = Command::new(rustc).args(["--print", "sysroot"]).output().expect("run rustc --print sysroot");
        let sysroot = PathBuf::from(String::from_utf8(sysroot.stdout).expect("UTF-8 sysroot").trim());
        let path = sysroot
            .join("libexec")
            .join(format!("rust-analyzer-proc-macro-srv{}", std::env::consts::EXE_SUFFIX));
        assert!(path.exists(), "the toolchain has no {}", path.display());
        let mut child = Command::new(&path)
            // The server refuses to run without this variable, as a reminder
            // that its protocol is internal to rust-analyzer.
            .env("RUST_ANALYZER_INTERNALS_DO_NOT_USE", "this is unstable")
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .stderr(Stdio::inherit())
            .spawn()
            .unwrap_or_else(|e| panic!("start {}: {e}", path.display()));
        let input = child.stdin.take().expect("server stdin");
        let output = BufReader::new(child.stdout.take().expect("server stdout"));
        Server { child, input, output }
    }

    fn request(&mut self, line: &str) -> Json {
        writeln!(self.input, "{line}").expect("write to the server");
        self.input.flush().expect("flush to the server");
        let mut answer = String::new();
        self.output.read_line(&mut answer).expect("read from the server");
        assert!(!answer.is_empty(), "the server closed its output after {line}");
        Json::parse(&answer).unwrap_or_else(|e| panic!("{e} in the answer {answer}"))
    }

    /// Expands `input` (tokens separated by blanks, the notation of the
    /// expected outputs) with the derive; returns the output in the same
    /// notation, or the failure message, and the spans of the output tokens.
    fn expand(&mut self, library: &str, input: &str) -> (Result<String, String>, Vec<(String, u32)>) {
        let body = flatten(input);
        let request = format!(
            r#"{{"ExpandMacro":{{"lib":{},"env":[],"current_dir":null,"macro_name":"Display","attributes":null,"macro_body":{body},"has_global_spans":{{"def_site":{DEF_SITE},"call_site":{CALL_SITE},"mixed_site":{MIXED_SITE}}},"span_data_table":[]}}}}"#,
            json_string(library)
        );
        let answer = self.request(&request);
        let result = answer.get("ExpandMacro").unwrap_or_else(|| panic!("not an expansion: {answer:?}"));
        if let Some(message) = result.get("Err") {
            return (Err(message.text().unwrap_or("").to_string()), Vec::new());
        }
        let tree = result.get("Ok").unwrap_or_else(|| panic!("neither Ok nor Err: {result:?}"));
        unflatten(tree)
    }
}

impl Drop for Server {
    fn drop(&mut self) {
        let _ = self.child.kill();
        let _ = self.child.wait();
    }
}

/// Splits the blank-separated notation into tokens with their span ids.
fn lex(input: &str) -> Vec<(String, u32)> {
    let mut tokens = Vec::new();
    let mut rest = input.trim_start();
    while !rest.is_empty() {
        let len = if let Some(string) = rest.strip_prefix('"') {
            string.find('"').expect("a closed string") + 2
        } else {
            rest.find(' ').unwrap_or(rest.len())
        };
        let span = FIRST_INPUT_SPAN + u32::try_from(tokens.len()).unwrap();
        tokens.push((rest[..len].to_string(), span));
        rest = rest[len..].trim_start();
    }
    tokens
}

/// The flat form of the input: groups breadth first, each group's trees in a
/// contiguous run of `token_tree`.
fn flatten(input: &str) -> String {
    #[derive(Default)]
    struct Flat {
        subtree: Vec<u32>,
        literal: Vec<u32>,
        punct: Vec<u32>,
        ident: Vec<u32>,
        token_tree: Vec<u32>,
        text: Vec<String>,
    }
    enum Tree {
        Leaf(String, u32),
        Group(char, u32, u32, Vec<Tree>),
    }
    // Build the tree from the tokens.
    let mut stack: Vec<(char, u32, Vec<Tree>)> = vec![(' ', CALL_SITE, Vec::new())];
    for (token, span) in lex(input) {
        match token.as_str() {
            "(" | "[" | "{" => stack.push((token.chars().next().unwrap(), span, Vec::new())),
            ")" | "]" | "}" => {
                let (open, open_span, trees) = stack.pop().expect("balanced groups");
                stack.last_mut().expect("balanced groups").2.push(Tree::Group(open, open_span, span, trees));
            }
            _ => stack.last_mut().unwrap().2.push(Tree::Leaf(token, span)),
        }
    }
    let (_, _, root) = stack.pop().expect("a root");
    assert!(stack.is_empty(), "unbalanced groups in {input}");

    let mut flat = Flat::default();
    let mut queue = std::collections::VecDeque::new();
    flat.subtree.extend([CALL_SITE, CALL_SITE, 0, 0, 0]);
    queue.push_back((0usize, root));
    while let Some((index, trees)) = queue.pop_front() {
        let start = u32::try_from(flat.token_tree.len()).unwrap();
        for tree in trees {
            let entry = match tree {
                Tree::Group(open, open_span, close_span, inner) => {
                    let delimiter = match open {
                        '(' => 1,
                        '{' => 2,
                        _ => 3,
                    };
                    let sub = flat.subtree.len() / 5;
                    flat.subtree.extend([open_span, close_span, delimiter, 0, 0]);
                    queue.push_back((sub, inner));
                    sub << 2
                }
                Tree::Leaf(text, span) => {
                    let first = text.chars().next().unwrap();
                    let text_index = u32::try_from(flat.text.len()).unwrap();
                    if let Some(value) = text.strip_prefix('"') {
                        flat.text.push(value[..value.len() - 1].to_string());
                        // Kind 5: a string literal; the text is the part between the quotes.
                        flat.literal.extend([span, text_index, 5, NO_SUFFIX]);
                        ((flat.literal.len() / 4 - 1) << 2) | 1
                    } else if first.is_alphanumeric() || first == '_' {
                        flat.text.push(text);
                        flat.ident.extend([span, text_index, 0]);
                        ((flat.ident.len() / 3 - 1) << 2) | 3
                    } else {
                        assert_eq!(text.chars().count(), 1, "one punctuation character at a time: {text}");
                        flat.punct.extend([span, u32::from(first), 0]);
                        ((flat.punct.len() / 3 - 1) << 2) | 2
                    }
                }
            };
            flat.token_tree.push(u32::try_from(entry).unwrap());
        }
        let end = u32::try_from(flat.token_tree.len()).unwrap();
        flat.subtree[index * 5 + 3] = start;
        flat.subtree[index * 5 + 4] = end;
    }
    let numbers = |v: &[u32]| v.iter().map(u32::to_string).collect::<Vec<_>>().join(",");
    let texts = flat.text.iter().map(|t| json_string(t)).collect::<Vec<_>>().join(",");
    format!(
        r#"{{"subtree":[{}],"literal":[{}],"punct":[{}],"ident":[{}],"token_tree":[{}],"text":[{texts}]}}"#,
        numbers(&flat.subtree),
        numbers(&flat.literal),
        numbers(&flat.punct),
        numbers(&flat.ident),
        numbers(&flat.token_tree),
    )
}

/// The output in the notation of the expected texts (single blanks, a joint
/// punctuation directly followed by the next token), and every leaf token
/// with its span id.
fn unflatten(tree: &Json) -> (Result<String, String>, Vec<(String, u32)>) {
    // The server's numbers here are span ids and counts: whole, and small.
    #[allow(clippy::cast_possible_truncation, clippy::cast_sign_loss)]
    let numbers = |name: &str| -> Vec<u32> {
        let values = tree.get(name).unwrap_or_else(|| panic!("no {name} in {tree:?}")).array();
        values.iter().map(|v| v.number().expect("a number") as u32).collect()
    };
    let (subtree, literal, punct, ident, token_tree) =
        (numbers("subtree"), numbers("literal"), numbers("punct"), numbers("ident"), numbers("token_tree"));
    let text: Vec<&str> = tree.get("text").expect("text").array().iter().map(|t| t.text().expect("a string")).collect();
    let mut out = String::new();
    let mut spans = Vec::new();
    // Iterative walk: (subtree index, next tree index), closing delimiters
    // written when a subtree's run ends.
    // The root is a group too: delimited when the output is one group.
    let open = |out: &mut String, sub: usize| {
        if let Some(open) = [None, Some('('), Some('{'), Some('[')][subtree[sub * 5 + 2] as usize] {
            out.push(open);
            out.push(' ');
        }
    };
    open(&mut out, 0);
    let mut stack = vec![(0usize, subtree[3] as usize)];
    while let Some((sub, next)) = stack.pop() {
        if next == subtree[sub * 5 + 4] as usize {
            if let Some(close) = [None, Some(')'), Some('}'), Some(']')][subtree[sub * 5 + 2] as usize] {
                out.push(close);
                out.push(' ');
            }
            continue;
        }
        stack.push((sub, next + 1));
        let entry = token_tree[next] as usize;
        let (index, tag) = (entry >> 2, entry & 3);
        match tag {
            0 => {
                open(&mut out, index);
                stack.push((index, subtree[index * 5 + 3] as usize));
            }
            1 => {
                let symbol = text[literal[index * 4 + 1] as usize];
                // Kind 5 is a string: its text comes without the quotes.
                let written = if literal[index * 4 + 2] == 5 { format!("\"{symbol}\"") } else { symbol.to_string() };
                out.push_str(&written);
                out.push(' ');
                spans.push((written, literal[index * 4]));
            }
            2 => {
                let ch = char::from_u32(punct[index * 3 + 1]).expect("a character");
                out.push(ch);
                if punct[index * 3 + 2] == 0 {
                    out.push(' ');
                }
                spans.push((ch.to_string(), punct[index * 3]));
            }
            _ => {
                let name = text[ident[index * 3 + 1] as usize];
                let name = if ident[index * 3 + 2] == 1 { format!("r#{name}") } else { name.to_string() };
                out.push_str(&name);
                out.push(' ');
                spans.push((name, ident[index * 3]));
            }
        }
    }
    (Ok(out.trim_end().to_string()), spans)
}

fn json_string(text: &str) -> String {
    use std::fmt::Write as _;
    let mut out = String::from("\"");
    for ch in text.chars() {
        match ch {
            '"' => out.push_str("\\\""),
            '\\' => out.push_str("\\\\"),
            '\n' => out.push_str("\\n"),
            c if (c as u32) < 0x20 => {
                let _ = write!(out, "\\u{:04x}", c as u32);
            }
            c => out.push(c),
        }
    }
    out.push('"');
    out
}

/// Just enough JSON for the server's answers.
#[derive(Debug)]
enum Json {
    Null,
    // Read only through `Debug`, in failure messages.
    #[allow(dead_code)]
    Bool(bool),
    Number(f64),
    Text(String),
    Array(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    fn get(&self, key: &str) -> Option<&Json> {
        match self {
            Json::Object(members) => members.iter().find(|(k, _)| k == key).map(|(_, v)| v),
            _ => None,
        }
    }

    fn array(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            other => panic!("not an array: {other:?}"),
        }
    }

    fn text(&self) -> Option<&str> {
        match self {
            Json::Text(t) => Some(t),
            _ => None,
        }
    }

    fn number(&self) -> Option<f64> {
        match self {
            Json::Number(n) => Some(*n),
            _ => None,
        }
    }

    fn parse(text: &str) -> Result<Json, String> {
        let mut parser = Parser { bytes: text.trim().as_bytes(), at: 0 };
        let value = parser.value(0)?;
        if parser.at != parser.bytes.len() {
            return Err(format!("text after the value at {}", parser.at));
        }
        Ok(value)
    }
}

struct Parser<'a> {
    bytes: &'a [u8],
    at: usize,
}

impl Parser<'_> {
    fn blank(&mut self) {
        while matches!(self.bytes.get(self.at), Some(b) if b.is_ascii_whitespace()) {
            self.at += 1;
        }
    }

    fn eat(&mut self, byte: u8) -> bool {
        self.blank();
        let found = self.bytes.get(self.at) == Some(&byte);
        if found {
            self.at += 1;
        }
        found
    }

    fn value(&mut self, depth: usize) -> Result<Json, String> {
        if depth > 64 {
            return Err("nested too deeply".into());
        }
        self.blank();
        let rest = &self.bytes[self.at..];
        for (word, value) in [("null", Json::Null), ("true", Json::Bool(true)), ("false", Json::Bool(false))] {
            if rest.starts_with(word.as_bytes()) {
                self.at += word.len();
                return Ok(value);
            }
        }
        match rest.first() {
            Some(b'"') => self.string().map(Json::Text),
            Some(b'[') => {
                self.at += 1;
                let mut items = Vec::new();
                if !self.eat(b']') {
                    loop {
                        items.push(self.value(depth + 1)?);
                        if self.eat(b']') {
                            break;
                        }
                        if !self.eat(b',') {
                            return Err(format!("expected , or ] at {}", self.at));
                        }
                    }
                }
                Ok(Json::Array(items))
            }
            Some(b'{') => {
                self.at += 1;
                let mut members = Vec::new();
                if !self.eat(b'}') {
                    loop {
                        self.blank();
                        let key = self.string()?;
                        if !self.eat(b':') {
                            return Err(format!("expected : at {}", self.at));
                        }
                        members.push((key, self.value(depth + 1)?));
                        if self.eat(b'}') {
                            break;
                        }
                        if !self.eat(b',') {
                            return Err(format!("expected , or }} at {}", self.at));
                        }
                    }
                }
                Ok(Json::Object(members))
            }
            Some(_) => {
                let len = rest.iter().take_while(|b| b"+-.eE0123456789".contains(b)).count();
                let number = std::str::from_utf8(&rest[..len]).unwrap_or("");
                self.at += len;
                number.parse().map(Json::Number).map_err(|_| format!("bad value at {}", self.at))
            }
            None => Err("unexpected end".into()),
        }
    }

    fn string(&mut self) -> Result<String, String> {
        if self.bytes.get(self.at) != Some(&b'"') {
            return Err(format!("expected a string at {}", self.at));
        }
        self.at += 1;
        let mut out = Vec::new();
        loop {
            let byte = *self.bytes.get(self.at).ok_or("unterminated string")?;
            self.at += 1;
            match byte {
                b'"' => break,
                b'\\' => {
                    let escape = *self.bytes.get(self.at).ok_or("unterminated escape")?;
                    self.at += 1;
                    let ch = match escape {
                        b'n' => '\n',
                        b't' => '\t',
                        b'r' => '\r',
                        b'b' => '\u{8}',
                        b'f' => '\u{c}',
                        b'u' => {
                            let mut code = self.hex4()?;
                            if (0xD800..0xDC00).contains(&code) && self.bytes[self.at..].starts_with(b"\\u") {
                                self.at += 2;
                                let low = self.hex4()?;
                                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            }
                            char::from_u32(code).ok_or("bad \\u escape")?
                        }
                        other => char::from(other),
                    };
                    let mut buffer = [0; 4];
                    out.extend_from_slice(ch.encode_utf8(&mut buffer).as_bytes());
                }
                other => out.push(other),
            }
        }
        String::from_utf8(out).map_err(|_| "a string that is not UTF-8".into())
    }

    fn hex4(&mut self) -> Result<u32, String> {
        let digits = self.bytes.get(self.at..self.at + 4).ok_or("short \\u escape")?;
        self.at += 4;
        u32::from_str_radix(std::str::from_utf8(digits).unwrap_or(""), 16).map_err(|_| "bad \\u escape".into())
    }
}
