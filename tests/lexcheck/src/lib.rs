//! `#[derive(Tokens)]` on an item defines `pub const TOKENS_<NAME>: &str`, the
//! item's tokens as the compiler handed them over, in token notation: single
//! blanks between tokens, a joint punctuation glued to the next token, groups
//! as `( ... )`, a None-delimited group's contents in place.

use proc_macro::{Delimiter, Spacing, TokenStream, TokenTree};

#[proc_macro_derive(Tokens)]
// A derive reports its failure by panicking, as the compiler's error.
#[allow(clippy::missing_panics_doc)]
pub fn tokens(input: TokenStream) -> TokenStream {
    let mut notation = String::new();
    let mut glue = true;
    print(&mut notation, input.clone(), &mut glue);
    let name = item_name(input).expect("an item name after struct, enum or union");
    format!("pub const TOKENS_{}: &str = {:?};", name.to_uppercase(), notation).parse().unwrap()
}

fn print(out: &mut String, stream: TokenStream, glue: &mut bool) {
    for tree in stream {
        let word = |out: &mut String, text: &str, glue: &mut bool| {
            if !*glue {
                out.push(' ');
            }
            *glue = false;
            out.push_str(text);
        };
        match tree {
            TokenTree::Group(g) => {
                let (open, close) = match g.delimiter() {
                    Delimiter::Parenthesis => ("(", ")"),
                    Delimiter::Brace => ("{", "}"),
                    Delimiter::Bracket => ("[", "]"),
                    Delimiter::None => ("", ""),
                };
                if !open.is_empty() {
                    word(out, open, glue);
                }
                print(out, g.stream(), glue);
                if !close.is_empty() {
                    word(out, close, glue);
                }
            }
            TokenTree::Ident(i) => word(out, &i.to_string(), glue),
            TokenTree::Literal(l) => word(out, &l.to_string(), glue),
            TokenTree::Punct(p) => {
                word(out, &p.as_char().to_string(), glue);
                *glue = p.spacing() == Spacing::Joint;
            }
        }
    }
}

fn item_name(input: TokenStream) -> Option<String> {
    let mut after_keyword = false;
    for tree in input {
        if let TokenTree::Ident(i) = tree {
            let text = i.to_string();
            if after_keyword {
                return Some(text.trim_start_matches("r#").to_string());
            }
            after_keyword = matches!(text.as_str(), "struct" | "enum" | "union");
        }
    }
    None
}
