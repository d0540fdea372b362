#!/bin/bash
# Checks what a built setup.exe carries: the manifest (architecture,
# requireAdministrator, supported systems), the version block, the five
# dialogs with their frames, fonts, control rectangles and styles, and that
# it imports system DLLs only.
#
# Usage: check_resources.sh path/to/setup.exe [x86|amd64]
# Without the second argument the architecture is taken from the PE header.
# Exit 0 when everything holds, 1 otherwise (each failure is printed).
set -uo pipefail

exe=${1:?usage: check_resources.sh setup.exe [x86|amd64]}
want_arch=${2:-}
windres=${WINDRES:-x86_64-w64-mingw32-windres}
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
trap 'rm -f "$rc"' EXIT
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

# ---- dialogs ---------------------------------------------------------------
# "MS P Gothic" in full-width letters, as windres prints UTF-16.
font='FONT 9, L"\xff2d\xff33 \xff30\x30b4\x30b7\x30c3\x30af", 0, 0, 128'
frame=0x80c000c0    # WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
framesys=0x80c800c0  # the same with WS_SYSMENU
# インストール: shows the .rc's UTF-8 text arrived as Japanese.
caption_install='CAPTION L"\x30a4\x30f3\x30b9\x30c8\x30fc\x30eb"'

dialog_block() {  # resource id
  sed -n "/^$1 DIALOGEX /,/^END/p" "$rc"
}

# One control per line: "id x y w h style", in template order.
controls_of() {  # resource id
  dialog_block "$1" | sed -n '/^BEGIN/,/^END/p' | sed '1d;$d' |
    sed -E 's/L?"([^"]|"")*"/S/g' |
    awk -F', *' '{
      sub(/^ +/, "", $1)
      split($1, head, " ")
      if (head[1] == "CONTROL") {        # CONTROL text, id, class, style, rect
        print $2, $5, $6, $7, $8, $4
      } else if (head[1] == "EDITTEXT") { # EDITTEXT id, rect, style
        print head[2], $2, $3, $4, $5, $6
      } else {                            # KEYWORD text, id, rect, style
        print $2, $3, $4, $5, $6, $7
      }
    }'
}

check_dialog() {  # resource id, "0, 0, w, h", style, expected control lines
  local id=$1 size=$2 style=$3 want=$4 block got
  block=$(dialog_block "$id")
  if [ -z "$block" ]; then
    fail "dialog $id missing"
    return
  fi
  grep -qxF "$id DIALOGEX $size" <<<"$block" ||
    fail "dialog $id: size is not $size"
  grep -qxF "STYLE $style" <<<"$block" || fail "dialog $id: style is not $style"
  grep -qxF "$font" <<<"$block" || fail "dialog $id: font"
  got=$(controls_of "$id")
  if [ "$got" == "$want" ]; then
    pass "dialog $id"
  else
    fail "dialog $id controls differ (id x y w h style):"
    diff <(echo "$want") <(echo "$got") | sed 's/^/    /'
  fi
}

check_dialog 101 "0, 0, 259, 95" $frame "\
2 103 74 50 14 0x50010000
1000 7 50 245 17 0x50800000
1010 7 7 245 13 0x50020000
1009 7 28 245 13 0x5002000c"

check_dialog 102 "0, 0, 338, 245" $framesys "\
1001 16 24 80 20 0x50010000
1005 106 24 216 20 0x50810080
1002 16 114 43 20 0x50030009
1003 83 114 47 20 0x50010009
1004 143 114 41 19 0x50010009
1009 207 114 41 19 0x50010009
1013 16 194 176 22 0x50030003
1 29 216 65 22 0x50010001
2 106 216 62 22 0x50010000
1006 106 56 216 17 0x50021200
-1 7 101 324 87 0x50000007
-1 7 7 324 79 0x50000007
1008 202 199 129 17 0x50020000
1007 16 141 306 38 0x50021000
-1 23 53 72 20 0x50020202"

check_dialog 103 "0, 0, 187, 63" $frame "\
-1 7 23 173 33 0x50020001"

check_dialog 104 "0, 0, 191, 81" $framesys "\
1012 7 34 119 18 0x50010003
1 7 60 50 14 0x50010001
2 67 60 50 14 0x50010000
1011 7 7 177 24 0x50020000"

check_dialog 105 "0, 0, 222, 59" $frame "\
1000 7 29 208 17 0x50800000
1010 7 7 208 15 0x50020000"

grep -qxF "$caption_install" <<<"$(dialog_block 102)" ||
  fail "dialog 102: caption is not インストール (text encoding of the .rc?)"
grep -qF '"MSCTLS_PROGRESS32"' <<<"$(dialog_block 101)" ||
  fail "dialog 101: progress bar class"

# ---- imports: system DLLs only --------------------------------------------
dlls=$("$objdump" -p "$exe" | sed -n 's/.*DLL Name: //p')
bad=$(grep -iE 'libstdc|libgcc|winpthread|libssp' <<<"$dlls")
if [ -n "$bad" ]; then fail "run-time DLLs imported: $bad"; else pass "imports system DLLs only"; fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $exe"
  exit 1
fi
echo "all resource checks passed for $exe ($pe_arch)"
exit 0
