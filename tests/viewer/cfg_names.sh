#!/usr/bin/env bash
# What `--cfg` takes: NAME, an identifier of ASCII letters, digits and `_`
# with no digit first (not `_` alone, not a raw `r#name`, nothing beyond
# ASCII), or NAME="VALUE" with no quote or backslash in VALUE. Each case runs
# tolvane-expand --cfg OPTION on an empty standard input.
#   bash cfg_names.sh EXPAND
set -u
expand=$1
taken=(a _a a1 A_B unix target_os=\"linux\" x=\"\" 'x="a b"' 'x="é"')
refused=(_ 1a '' é aé r#x a-b 'a b' a=v 'a="v' 'a="v"x' 'a="v\"' 'a="\\"' '="v"' 'r#x="v"')
failed=0
for option in "${taken[@]}"; do
  if ! err=$("$expand" --cfg "$option" - </dev/null 2>&1) || [ -n "$err" ]; then
    printf 'refused, should take: --cfg %s\n%s\n' "$option" "$err"
    failed=1
  fi
done
for option in "${refused[@]}"; do
  err=$("$expand" --cfg "$option" - </dev/null 2>&1)
  status=$?
  expected="tolvane-expand: --cfg takes NAME or NAME=\"VALUE\", not $option"
  if [ "$status" != 2 ] || [ "$(head -1 <<<"$err")" != "$expected" ]; then
    printf 'took, should refuse (status 2, %s): --cfg %s\nstatus %s: %s\n' "$expected" "$option" \
      "$status" "$err"
    failed=1
  fi
done
exit $failed
