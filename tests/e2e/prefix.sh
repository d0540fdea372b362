#!/bin/bash
# Prepares the Wine prefix that every end-to-end scenario of a run shares:
# 64-bit Wine, code page 932 through a private ja_JP.UTF-8 locale, Japanese
# font replacements, a virtual desktop (so title bars are drawn), no crash
# dialog, and drive types for the CD-ROM letters the scenarios may mount.
# Idempotent: a stamp holding a hash of the settings makes a second call
# cheap; a change of settings or of the Wine build makes a new prefix.
#
# Usage: prefix.sh [--force]     (E2E_DIR picks the folder, default
#                                 build/win64/e2e)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# Letters that exist as CD-ROM drive types in the registry. A scenario links
# one of them to a host folder of its own (see run_scenario.sh, "cdrom").
E2E_CDROM_LETTERS=${E2E_CDROM_LETTERS:-"e f"}

force=0
[ "${1:-}" = "--force" ] && force=1

mkdir -p "$E2E_DIR"
# The lock of run_scenario.sh: nobody uses the prefix while it is made.
if [ "${E2E_LOCK_HELD:-}" != 1 ]; then
  exec 9>"$E2E_DIR/run.lock"
  flock -w 120 9 || e2e_die "another end-to-end run holds $E2E_DIR/run.lock"
fi

# The registry settings, as a UTF-16LE file with a byte-order mark: regedit
# takes Japanese value names only in that form.
settings() {
  echo 'Windows Registry Editor Version 5.00'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  echo '"ＭＳ Ｐゴシック"="IPAPGothic"'
  echo '"ＭＳ ゴシック"="IPAGothic"'
  echo '"ＭＳ Ｐ明朝"="IPAPMincho"'
  echo '"ＭＳ 明朝"="IPAMincho"'
  echo '"MS Shell Dlg"="IPAPGothic"'
  echo '"MS Shell Dlg 2"="IPAPGothic"'
  echo '"MS UI Gothic"="IPAPGothic"'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Explorer]'
  echo '"Desktop"="Default"'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]'
  echo '"Default"="1024x768"'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\WineDbg]'
  echo '"ShowCrashDialog"=dword:00000000'
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Wine\Drives]'
  for l in $E2E_CDROM_LETTERS; do echo "\"$l:\"=\"cdrom\""; done
  echo
}
# What makes a prefix: the Wine build, the settings, the way it is made.
prefix_recipe=3
stamp_value=$( (wine --version 2>/dev/null; echo "$prefix_recipe"; settings) | sha1sum | cut -c1-16)
stamp="$E2E_DIR/prefix.stamp"
if [ $force = 0 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_value" ] \
   && [ -f "$E2E_DIR/prefix/system.reg" ]; then
  exit 0
fi

start=$(e2e_now)
for tool in wine wineserver Xvfb localedef import; do
  command -v $tool >/dev/null || e2e_die "$tool is not installed"
done
[ -x /usr/lib/wine/wine64 ] || e2e_die "64-bit Wine (package wine64) is not installed"

# Private locale: GetACP is 932 only with a generated ja_JP locale, and the
# host's UTF-8 file names map only with the UTF-8 one.
if [ ! -f "$E2E_DIR/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$E2E_DIR/locale"
  localedef -i ja_JP -f UTF-8 "$E2E_DIR/locale/ja_JP.UTF-8" 2>/dev/null || true
  [ -f "$E2E_DIR/locale/ja_JP.UTF-8/LC_CTYPE" ] || e2e_die "localedef failed"
fi

e2e_wine_env
rm -rf "$WINEPREFIX" "$stamp"

cleanup() { e2e_wineserver_stop; e2e_xvfb_stop; }
trap cleanup EXIT
e2e_xvfb_start

wine wineboot -i >/dev/null 2>&1 9>&- || e2e_die "wineboot -i failed"

reg_file="$E2E_DIR/prefix-settings.reg"
{ printf '\xff\xfe'; settings | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$reg_file"
wine regedit /S "$(e2e_winpath "$reg_file")" >/dev/null 2>&1 9>&- || e2e_die "regedit failed"

e2e_wineserver_stop

# The shell folders must be plain folders inside the prefix, never links to
# the host's home.
users_dir="$WINEPREFIX/drive_c/users/$(id -un)"
if [ -d "$users_dir" ]; then
  find "$users_dir" -maxdepth 2 -type l | while read -r link; do
    rm -f "$link" && mkdir -p "$link"
  done
fi

echo "$stamp_value" >"$stamp"
e2e_log "prefix ready in $(e2e_elapsed "$start") s: $WINEPREFIX"
