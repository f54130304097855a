#!/usr/bin/env bash
# The documents' links hold: each relative link of the Markdown files names
# a file of the checkout, and its #anchor a heading of that file; each link
# to the crate's pages on docs.rs names a heading of the page rustdoc makes
# from docs/; and the pages rustdoc makes hold no relative link to a file,
# which would lead nowhere on docs.rs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/lib.sh
. tests/lib.sh

documents=(README.md CONTRIBUTING.md viewer/README.md bench/README.md docs/*.md)
rustdoc_pages=(docs/crate.md docs/derive.md docs/error.md)
docs_rs=https://docs.rs/tolvane/latest/tolvane/

# The text of FILE outside its fenced code blocks.
prose() { awk '/^[[:space:]]*```/ { code = !code; next } !code' "$1"; }

# The anchors of FILE's headings, as GitHub and rustdoc make them: lower
# case, punctuation dropped, blanks as dashes.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} //p' | tr '[:upper:]' '[:lower:]' |
    sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# FILE's link targets, one a line: what stands between `](` and `)`.
targets() { prose "$1" | grep -o '\](\([^) ]*\))' | sed 's/^](//; s/)$//' || true; }

# has_anchor FILE ANCHOR
has_anchor() { anchors "$1" | grep -qxF -- "$2"; }

bad=0
fault() { say "$1: $2"; bad=1; }
for document in "${documents[@]}"; do
  while read -r target; do
    [ -n "$target" ] || continue
    case $target in
      "$docs_rs"*)
        page=${target#"$docs_rs"} anchor=
        [[ $page == *"#"* ]] && anchor=${page#*#} page=${page%%#*}
        case $page in
          "" | index.html) source=docs/crate.md ;;
          derive.Display.html) source=docs/derive.md ;;
          derive.Error.html) source=docs/error.md ;;
          *) fault "$document" "$target: no page of the crate's documentation"; continue ;;
        esac
        [ -z "$anchor" ] || has_anchor "$source" "$anchor" ||
          fault "$document" "$target: no heading \"#$anchor\" in $source"
        ;;
      *://* | mailto:*) ;;
      *)
        file=${target%%#*} anchor=
        [[ $target == *"#"* ]] && anchor=${target#*#}
        if [[ " ${rustdoc_pages[*]} " == *" $document "* ]]; then
          # Rustdoc's own links: an item path (`crate`, `derive@Error`) or an
          # anchor of the same page.
          [[ $file =~ ^[A-Za-z_:@]*$ ]] ||
            fault "$document" "$target: a relative link, which leads nowhere on docs.rs"
          [ -n "$file" ] || has_anchor "$document" "$anchor" ||
            fault "$document" "$target: no heading \"#$anchor\" here"
          continue
        fi
        path=$(dirname "$document")/$file path=${path#./}
        [ -n "$file" ] || path=$document
        if [ ! -e "$path" ]; then
          fault "$document" "$target: no file $path"
        elif [ -n "$anchor" ] && [[ $path == *.md ]] && ! has_anchor "$path" "$anchor"; then
          fault "$document" "$target: no heading \"#$anchor\" in $path"
        fi
        ;;
    esac
  done < <(targets "$document")
done
exit "$bad"
