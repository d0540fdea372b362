#!/bin/bash
# Checks what a built setup.exe carries: the manifest (architecture,
# requireAdministrator, supported systems), the version block, the five
# dialogs exactly as resources/setup.rc defines them (frames, controls,
# styles, texts) in the dialog font, and that it imports known DLLs only.
#
# Usage: check_resources.sh path/to/setup.exe [x86|amd64]
# Without the second argument the architecture is taken from the PE header.
# WINDRES names the resource compiler of the build (the .rc is compared as
# it compiles).
# Exit 0 when everything holds, 1 otherwise (each failure is printed).
set -uo pipefail

exe=${1:?usage: check_resources.sh setup.exe [x86|amd64]}
want_arch=${2:-}
windres=${WINDRES:-x86_64-w64-mingw32-windres}
root=$(cd "$(dirname "$0")/.." && pwd)
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

[ -f "$exe" ] || { echo "FAIL: no file $exe"; exit 1; }

format=$("$objdump" -f "$exe" 2>/dev/null | sed -n 's/.*file format //p')
case $format in
  pei-i386) pe_arch=x86 ;;
  pei-x86-64) pe_arch=amd64 ;;
  *) echo "FAIL: $exe is not a PE executable ($format)"; exit 1 ;;
esac
if [ -n "$want_arch" ] && [ "$want_arch" != "$pe_arch" ]; then
  fail "executable is $pe_arch, expected $want_arch"
fi

rc=$(mktemp)
source_rc=$(mktemp)
stub=$(mktemp -d)
trap 'rm -rf "$rc" "$source_rc" "$stub"' EXIT
if ! "$windres" -i "$exe" -O rc -o "$rc" 2>/dev/null; then
  echo "FAIL: cannot read the resources of $exe"
  exit 1
fi

# Fixed-text checks against the decompiled script.
expect() {  # description, fixed text
  if grep -qF -- "$2" "$rc"; then pass "$1"; else fail "$1: missing $2"; fi
}

# ---- manifest: the text windres prints for resource type 24 ---------------
manifest=$(sed -n '/^1 24 /,/^END/p' "$rc")
[ -n "$manifest" ] || fail "no manifest (resource 1 of type 24)"
has_manifest() {  # description, fixed text (quotes doubled as windres prints)
  if grep -qF -- "$2" <<<"$manifest"; then pass "$1"; else fail "$1: missing $2"; fi
}
has_manifest "manifest architecture $pe_arch" "processorArchitecture=\"\"$pe_arch\"\""
has_manifest "assembly name and version" \
  'name=""setup"" version=""1.0.0.18""'
has_manifest "requireAdministrator" \
  'level=""requireAdministrator"" uiAccess=""false""'
has_manifest "supports Vista" '{e2011457-1546-43c5-a5fe-008deee3d3f0}'
has_manifest "supports 7" '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'
has_manifest "supports 8" '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'
if grep -qi 'Microsoft.Windows.Common-Controls' <<<"$manifest"; then
  fail "manifest depends on Common Controls 6"
fi

# ---- version block ---------------------------------------------------------
expect "file version" " FILEVERSION 1, 0, 0, 18"
expect "product version" " PRODUCTVERSION 1, 0, 0, 18"
expect "Japanese Unicode string block" 'BLOCK "041104b0"'
expect "FileVersion string" 'VALUE "FileVersion", "1.0.0.18"'
expect "InternalName" 'VALUE "InternalName", "setup"'
expect "OriginalFilename" 'VALUE "OriginalFilename", "setup.exe"'
expect "translation entry" 'VALUE "Translation", 0x411, 1200'

# ---- dialogs: exactly those of the source .rc ------------------------------
# What the executable carries against the source .rc as the same windres and
# preprocessor print it (an empty stand-in answers its manifest include).
# Only the print of a .rc names memory flags; an executable keeps none.
: >"$stub/setup.manifest"
if ! "$windres" -I "$root" -I "$stub" -O rc -o "$source_rc" \
     "$root/resources/setup.rc"; then
  fail "cannot compile $root/resources/setup.rc"
fi
dialogs_of() {  # windres print -> its dialogs section
  awk '/^\/\* Type: /{ on = /Type: dialog/ } on' "$1" |
    sed -E 's/^([0-9]+ DIALOG(EX)?) ((MOVEABLE|PURE|DISCARDABLE|PRELOAD) )+/\1 /'
}
if differences=$(diff <(dialogs_of "$rc") <(dialogs_of "$source_rc")); then
  pass "dialogs as resources/setup.rc defines them"
else
  fail "dialogs differ from resources/setup.rc (< built, > source):"
  sed 's/^/    /' <<<"$differences"
fi

# Fixed facts besides: the five dialogs, each in "MS P Gothic" 9 pt with the
# Japanese character set (full-width letters, as windres prints UTF-16), and
# Japanese captions that arrived as Japanese from the UTF-8 .rc.
font='FONT 9, L"\xff2d\xff33 \xff30\x30b4\x30b7\x30c3\x30af", 0, 0, 128'
for id in 101 102 103 104 105; do
  block=$(sed -n "/^$id DIALOGEX /,/^END/p" "$rc")
  if [ -z "$block" ]; then
    fail "dialog $id missing"
  elif grep -qxF "$font" <<<"$block"; then
    pass "dialog $id font"
  else
    fail "dialog $id: font is not $font"
  fi
done
# インストール
expect "dialog 102 caption in Japanese" \
  'CAPTION L"\x30a4\x30f3\x30b9\x30c8\x30fc\x30eb"'

# ---- imports: known DLLs only ----------------------------------------------
# A static import is found before the program's first instruction, by a
# search that begins in the program's own folder, unless the system maps it
# from its known-DLL list. Only those go here (msvcrt is the C runtime every
# known DLL of these systems loads); everything else is loaded at run time
# from the system folder by its full path.
known='kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt'
dlls=$("$objdump" -p "$exe" | sed -n 's/.*DLL Name: //p')
bad=$(grep -viE "^($known)\.dll\$" <<<"$dlls")
if [ -n "$bad" ]; then
  fail "imports beyond the known DLLs: $(tr '\n' ' ' <<<"$bad")"
else
  pass "imports known DLLs only: $(tr '\n' ' ' <<<"$dlls")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $exe"
  exit 1
fi
echo "all resource checks passed for $exe ($pe_arch)"
exit 0
