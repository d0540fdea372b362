#!/bin/bash
# The Windows build of setupdat under Wine, in the end-to-end harness's
# prefix: it starts, and builds, verifies and dumps the bundled sample with
# its code page conversions and UTF-16 paths; the bytes equal those of the
# native build when that is there.
# Usage: wine_check.sh SETUPDAT_EXE
set -uo pipefail
. "$(dirname "$0")/../tests/e2e/lib.sh"
exe=$(realpath "${1:?usage: wine_check.sh SETUPDAT_EXE}")
sample=$REPO_ROOT/sample
work=$E2E_DIR/work/setupdat
native=$REPO_ROOT/build/native/tools/setupdat

mkdir -p "$E2E_DIR"
exec 8>"$E2E_DIR/run.lock"
flock -w 40 8 || e2e_die "another end-to-end run has been using $E2E_DIR for 40 s"
E2E_LOCK_HELD=1 "$E2E_SRC/prefix.sh" 8>&- || e2e_die "the Wine prefix could not be prepared"
e2e_wine_env
trap e2e_wineserver_stop EXIT
wineserver -p 2>/dev/null  # one server for the six runs below

rm -rf "$work" && mkdir -p "$work/メディア"
cp -R "$sample/media/." "$work/メディア/"
tool() { wine "$exe" "$@" 2>>"$work/stderr.log"; }
fail() { echo "wine_check: $*"; cat "$work/stderr.log"; exit 1; }
win() { e2e_winpath "$1"; }

tool --help >"$work/help.txt" || fail "--help did not end with 0"
grep -q '^usage: setupdat COMMAND' "$work/help.txt" || fail "--help printed no usage"
sed -E 's/=[0-9]+=[0-9A-F]+//g' "$sample/setup.txt" >"$work/unfilled.txt"
tool build "$(win "$work/unfilled.txt")" -o "$(win "$work/setup.dat")" \
    --media "$(win "$work/メディア")" || fail "build with --media failed"
tool verify "$(win "$work/setup.dat")" --media "$(win "$work/メディア")" >/dev/null ||
  fail "verify failed"
tool dump "$(win "$work/setup.dat")" >"$work/dump.txt" || fail "dump failed"
tool build "$(win "$work/dump.txt")" -o "$(win "$work/again.dat")" || fail "build of the dump failed"
cmp -s "$work/setup.dat" "$work/again.dat" || fail "the dump does not build the same bytes"
if [ -x "$native" ]; then
  "$native" build "$sample/setup.txt" -o "$work/native.dat"
  cmp -s "$work/setup.dat" "$work/native.dat" || fail "the native build wrote other bytes"
  "$native" dump "$work/native.dat" | cmp -s - "$work/dump.txt" || fail "the native dump differs"
fi
echo "wine_check: setupdat.exe started, built, verified, dumped and built again under Wine"
