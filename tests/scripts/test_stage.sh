#!/usr/bin/env bash
# Restaging a program folder while Keln and Vostrel, staged there before,
# still run: the new programs, libraries and pictures take their places,
# the running ones go on undisturbed, and the office's own files stay.
set -euo pipefail
stage=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bin=$work/build/bin
home=$work/Keln
mkdir -p "$bin/bmp" "$home/zelmo"
# The "programs" of the first build: a program that waits.
cp "$(type -P sleep)" "$bin/Keln"
cp "$(type -P sleep)" "$bin/Vostrel"
echo "first" > "$bin/libkeln_db.so"
echo "first" > "$bin/bmp/logo.bmp"
echo "built" > "$bin/Keln.ini"
echo "office" > "$home/zelmo/keln.kld"
"$stage" "$bin" "$home"

# Both staged programs run from the program folder, and one holds the
# library open as a loaded library would be.
"$home/Keln" 300 &
pids+=($!)
"$home/Vostrel" 300 &
pids+=($!)
exec 3<"$home/libkeln_db.so"
sleep 0.2
for pid in "${pids[@]}"; do
  kill -0 "$pid" || fail "a staged program did not start"
done

# The second build: other programs, a changed library and picture.
cp "$(type -P true)" "$bin/Keln"
cp "$(type -P true)" "$bin/Vostrel"
echo "second" > "$bin/libkeln_db.so"
echo "second" > "$bin/bmp/logo.bmp"
"$stage" "$bin" "$home" || fail "restaging while the programs run"

for f in Keln Vostrel libkeln_db.so bmp/logo.bmp; do
  cmp -s "$bin/$f" "$home/$f" || fail "$f was not replaced"
done
[ -x "$home/Keln" ] || fail "the staged Keln is not executable"
"$home/Keln" || fail "the new Keln does not run"
# What runs keeps the file it started from.
[ "$(cat <&3)" = "first" ] || fail "the open library was written over"
for pid in "${pids[@]}"; do
  kill -0 "$pid" || fail "a running program was disturbed"
done
[ "$(cat "$home/zelmo/keln.kld")" = "office" ] || fail "the data set was touched"
[ ! -e "$home/Keln.ini" ] || fail "Keln.ini was staged"
leftovers=$(find "$home" -name '*.staging.*')
[ -z "$leftovers" ] || fail "staging files left behind: $leftovers"
echo "PASS"
