#!/bin/bash
# The Windows build of setupdat under Wine, in the end-to-end harness's
# prefix: it starts, and builds (from two media, with Japanese paths whose
# characters end in 0x5C, also to standard output), verifies and dumps a
# script, and --strict refuses a script with a slip; the bytes equal those
# of the native build when that is there.
# Usage: wine_check.sh SETUPDAT_EXE
set -uo pipefail
. "$(dirname "$0")/../tests/e2e/lib.sh"
exe=$(realpath "${1:?usage: wine_check.sh SETUPDAT_EXE}")
work=$E2E_DIR/work/setupdat
native=$REPO_ROOT/build/native/tools/setupdat

mkdir -p "$E2E_DIR"
exec 8>"$E2E_DIR/run.lock"
flock -w 40 8 || e2e_die "another end-to-end run has been using $E2E_DIR for 40 s"
E2E_LOCK_HELD=1 "$E2E_SRC/prefix.sh" 8>&- || e2e_die "the Wine prefix could not be prepared"
e2e_wine_env
trap e2e_wineserver_stop EXIT
wineserver -p 2>/dev/null  # one server for the runs below

rm -rf "$work"
mkdir -p "$work/メディア/ゲーム/ソ表" "$work/disc2"
printf 'hello' >"$work/メディア/ゲーム/ソ表/a.bin"
head -c 3001 /dev/zero | tr '\0' x >"$work/disc2/b.dat"
cat >"$work/source.txt" <<'EOF2'
SETUPVER,12
TITLE,テスト表示
INSTFROM,ゲーム
INSTTYPE0,A,標準,説明\n二行目
MEDIA1,ディスク2,DISC2
A,data=-,ソ表\a.bin,1:b.dat:data\b.dat
TARGETDIR,C:\テスト
EOF2
tool() { wine "$exe" "$@" 2>>"$work/stderr.log"; }
fail() { echo "wine_check: $*"; cat "$work/stderr.log"; exit 1; }
win() { e2e_winpath "$work/$1"; }
media=(--media "$(win メディア)" --media "$(win disc2)")

tool --help >"$work/help.txt" || fail "--help did not end with 0"
grep -q '^usage: setupdat COMMAND' "$work/help.txt" || fail "--help printed no usage"
tool build "$(win source.txt)" -o "$(win setup.dat)" "${media[@]}" || fail "build failed"
tool verify "$(win setup.dat)" "${media[@]}" >/dev/null || fail "verify failed"
tool dump "$(win setup.dat)" >"$work/dump.txt" || fail "dump failed"
grep -q '^A,data=-,ソ表\\a.bin=1=3610A686,1:b.dat:data\\b.dat=3=B22A8F4F$' "$work/dump.txt" ||
  fail "the sizes and checksums were not filled in"
tool build "$(win dump.txt)" -o "$(win again.dat)" || fail "build of the dump failed"
cmp -s "$work/setup.dat" "$work/again.dat" || fail "the dump does not build the same bytes"
tool build "$(win source.txt)" -o - "${media[@]}" >"$work/stdout.dat" ||
  fail "build to standard output failed"
cmp -s "$work/setup.dat" "$work/stdout.dat" || fail "-o - wrote other bytes"
printf 'SETUPVER,12\nTITEL,x\nINSTTYPE0,A,n,d\nA,a=1\nTARGETDIR,C:\\G\n' >"$work/typo.txt"
wine "$exe" build "$(win typo.txt)" -o "$(win typo.dat)" --strict 2>"$work/typo.log"
[ $? -eq 7 ] && [ ! -e "$work/typo.dat" ] || fail "--strict did not refuse a warning"
grep -q 'typo.txt:2: warning: unknown key "TITEL": .*did you mean TITLE?' "$work/typo.log" ||
  fail "no warning with its line for TITEL: $(cat "$work/typo.log")"
if [ -x "$native" ]; then
  "$native" build "$work/source.txt" -o "$work/native.dat" \
      --media "$work/メディア" --media "$work/disc2"
  cmp -s "$work/setup.dat" "$work/native.dat" || fail "the native build wrote other bytes"
  "$native" dump "$work/native.dat" | cmp -s - "$work/dump.txt" || fail "the native dump differs"
fi
echo "wine_check: setupdat.exe started, built, verified, dumped and built again under Wine"
