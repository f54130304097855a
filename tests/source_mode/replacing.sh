#!/usr/bin/env bash
# How --write replaces a file (POSIX), against what a repository, another
# program or a signal can do to it meanwhile: what stands at a temporary
# file's name (a link, a file, a folder) is never followed nor touched; a
# failed write, a file changed during the run, and a signal that ends it
# leave the file as it was and nothing beside it; concurrent runs never show
# a reader part of a file; the owner is kept (when run as root); a file with
# other hard links is refused whole; a FIFO in a walked folder is skipped,
# not waited on. The viewer must be the CMake build, whose test hooks
# (TOLVANE_EXPAND_TEST_*, replace_file.cpp) time the moves.
#   tests/source_mode/replacing.sh EXPAND FIXTURES OUT
set -euo pipefail
expand=$1
before=$2/missing.before.rs
after=$2/missing.after.rs
dir=$3/source-replacing
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

failures=0
fail() {
  printf 'replacing.sh: %s\n' "$*" >&2
  failures=$((failures + 1))
}
# same FILE EXPECTED WHAT: FILE holds EXPECTED's bytes, or WHAT failed.
same() { cmp -s "$1" "$2" || fail "$3"; }
# The temporary files a run could have left beside FILE.
temporaries() { compgen -G "$1.tolvane-expand-*.tmp" || true; }
no_temporary() { [ -z "$(temporaries "$1")" ] || fail "$2: left $(temporaries "$1")"; }
any_running() {
  for run; do kill -0 "$run" 2>/dev/null && return 0; done
  return 1
}
# Waits (5 s at most) until a run has its temporary file beside FILE.
await_temporary() {
  for _ in $(seq 100); do
    [ -n "$(temporaries "$1")" ] && return 0
    sleep 0.05
  done
  return 1
}

# --- What stands at a temporary file's name --------------------------------
# The name the viewer once always took, and (numbered by the test hook) the
# first names it would draw: links to files elsewhere, a dangling link, a
# file and a folder. None is followed, written or removed; the run takes the
# next free name.
for names in random counted; do
  mkdir "$names" && cd "$names"
  cp "$before" x.rs
  printf 'victim\n' >victim
  ln -s victim x.rs.tolvane-expand.tmp
  ln -s victim x.rs.tolvane-expand-00000000.tmp
  ln -s absent x.rs.tolvane-expand-00000001.tmp
  printf 'a file of the user\n' >x.rs.tolvane-expand-00000002.tmp
  mkdir x.rs.tolvane-expand-00000003.tmp
  planted=$(ls -A | sort)
  status=0
  TOLVANE_EXPAND_TEST_NAMES=$names "$expand" --write x.rs 2>../err || status=$?
  [ "$status" = 0 ] || fail "$names names: --write beside planted names: exit status $status: $(cat ../err)"
  same x.rs "$after" "$names names: --write beside planted names did not write x.rs"
  [ "$(cat victim)" = victim ] || fail "$names names: a planted link was followed: victim now holds $(head -c 80 victim)"
  [ ! -e absent ] || fail "$names names: a dangling link was followed: absent was created"
  [ "$(cat x.rs.tolvane-expand-00000002.tmp)" = "a file of the user" ] ||
    fail "$names names: a file at a temporary name was overwritten"
  [ "$(ls -A | sort)" = "$planted" ] || fail "$names names: the folder changed beyond x.rs: $(ls -A)"
  cd ..
done

# --- A write that fails ----------------------------------------------------
# No byte may be written (a file size limit of 0, the signal it raises
# ignored): the file is left as it was, and the temporary file removed.
# Standard error is a pipe, which the limit does not hold back.
cp "$before" full.rs
status=0
err=$( (trap '' XFSZ && ulimit -f 0 && exec "$expand" --write full.rs) 2>&1) || status=$?
[ "$status" = 2 ] && grep -q "^full.rs: error: cannot write: " <<<"$err" ||
  fail "--write that cannot write: exit status $status, stderr: $err"
same full.rs "$before" "a failed --write changed full.rs"
no_temporary full.rs "a failed --write"

# --- The file changed during the run ---------------------------------------
# Each edit is made while the run waits with its new text written: in
# place, by an editor's rename of a new file, and by a touch that changes
# the modification time alone. The run says so, exits 2, and the edit stays.
edit_in_place() { printf '// saved meanwhile\n' >>"$1"; }
edit_by_rename() { cp "$1" "$1.new" && printf '// saved meanwhile\n' >>"$1.new" && mv "$1.new" "$1"; }
edit_time() { touch -d '2001-02-03 04:05:06' "$1"; }
for edit in edit_in_place edit_by_rename edit_time; do
  cp "$before" "$edit.rs"
  TOLVANE_EXPAND_TEST_PAUSE=2 "$expand" --write "$edit.rs" 2>err &
  run=$!
  if ! await_temporary "$edit.rs"; then
    fail "$edit: no temporary file seen while --write ran"
    wait "$run" || true
    continue
  fi
  "$edit" "$edit.rs"
  cp "$edit.rs" edited
  status=0
  wait "$run" || status=$?
  [ "$status" = 2 ] && grep -q "^$edit.rs: error: not written: the file changed after it was read" err ||
    fail "$edit: --write over a changed file: exit status $status, stderr: $(cat err)"
  same "$edit.rs" edited "$edit: --write lost an edit made while it ran"
  no_temporary "$edit.rs" "$edit: --write over a changed file"
done

# --- A signal that ends the run --------------------------------------------
# Job control: a background job started without it ignores SIGINT.
set -m
for signal in TERM INT HUP; do
  cp "$before" "signal-$signal.rs"
  TOLVANE_EXPAND_TEST_PAUSE=5 "$expand" --write "signal-$signal.rs" 2>/dev/null &
  run=$!
  if await_temporary "signal-$signal.rs"; then
    kill -s "$signal" "$run"
  else
    fail "SIG$signal: no temporary file seen while --write ran"
  fi
  status=0
  wait "$run" || status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] ||
    fail "SIG$signal: --write ended with exit status $status, not by the signal"
  same "signal-$signal.rs" "$before" "SIG$signal: --write ended by the signal changed the file"
  no_temporary "signal-$signal.rs" "SIG$signal: --write ended by the signal"
done
set +m

# --- Concurrent runs ---------------------------------------------------------
# Four --write runs on one file, ten times over, while a reader reads it:
# every read is the text before or the text after, whole; every run ends
# well, and none collides with another.
for n in $(seq 40); do
  printf 'pub mod m%s {\n' "$n"
  cat "$before"
  printf '}\n\n'
done >many.before.rs
cp many.before.rs many.after.rs
"$expand" --write many.after.rs 2>/dev/null
partial=0
for round in $(seq 10); do
  cp many.before.rs many.rs
  runs=()
  for k in 1 2 3 4; do
    "$expand" --write many.rs 2>"err-$round-$k" &
    runs+=($!)
  done
  while any_running "${runs[@]}"; do
    cat many.rs >seen 2>/dev/null || true
    cmp -s seen many.before.rs || cmp -s seen many.after.rs || partial=$((partial + 1))
  done
  for k in 1 2 3 4; do
    status=0
    wait "${runs[$((k - 1))]}" || status=$?
    [ "$status" = 0 ] || fail "concurrent --write, round $round: exit status $status: $(cat "err-$round-$k")"
  done
  same many.rs many.after.rs "concurrent --write, round $round: the file is not the text written"
  no_temporary many.rs "concurrent --write, round $round"
done
[ "$partial" = 0 ] || fail "concurrent --write: a reader saw $partial times a file neither before nor after"

# --- Owner, group and permissions (as root) ----------------------------------
if [ "$(id -u)" = 0 ]; then
  cp "$before" owned.rs
  chown 4321:4322 owned.rs
  chmod 640 owned.rs
  "$expand" --write owned.rs 2>/dev/null || fail "--write of another user's file: exit status $?"
  same owned.rs "$after" "--write of another user's file did not write it"
  [ "$(stat -c %u:%g:%a owned.rs)" = 4321:4322:640 ] ||
    fail "--write made owned.rs, 4321:4322 640, $(stat -c %u:%g:%a owned.rs)"
fi

# --- A file with two names (a hard link) -----------------------------------
cp "$before" linked.rs
ln linked.rs other-name.rs
status=0
"$expand" --write linked.rs 2>err || status=$?
[ "$status" = 2 ] && grep -q "^linked.rs: error: cannot write: it has 2 hard links" err ||
  fail "--write of a hard-linked file: exit status $status, stderr: $(cat err)"
same linked.rs "$before" "--write of a hard-linked file changed it"
[ "$(stat -c %h linked.rs)" = 2 ] || fail "--write of a hard-linked file split it from its other name"
no_temporary linked.rs "--write of a hard-linked file"

# --- A FIFO among the files -------------------------------------------------
# Walked over with a warning in every mode; named, refused in source mode.
# A run that waits on it is ended after 10 s.
mkdir tree
cp "$before" tree/a.rs
mkfifo tree/pipe.rs
warning="tree/pipe.rs: warning: skipped: not a regular file"
for args in "--write tree" "--check tree" "tree"; do
  status=0
  # shellcheck disable=SC2086 # the arguments split
  timeout 10 "$expand" $args >/dev/null 2>err || status=$?
  [ "$status" = 0 ] && grep -qx "$warning" err ||
    fail "$args with a FIFO in the folder: exit status $status, stderr: $(cat err)"
done
same tree/a.rs "$after" "--write tree with a FIFO in the folder did not write tree/a.rs"
for action in --write --check; do
  status=0
  timeout 10 "$expand" "$action" tree/pipe.rs 2>err || status=$?
  [ "$status" = 2 ] && grep -qx "tree/pipe.rs: error: cannot read: not a regular file" err ||
    fail "$action on a FIFO: exit status $status, stderr: $(cat err)"
done
[ -p tree/pipe.rs ] || fail "the FIFO tree/pipe.rs is no longer one"

[ "$failures" = 0 ]
