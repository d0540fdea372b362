#!/bin/bash
# The bundled sample through the command line: built from its media without
# a warning (its source carries no sizes or checksums, so without them it
# is refused),
# verified against them, dumped and built again to the same bytes, and
# installed and uninstalled in the dry run with each install type.
# Usage: sample_check.sh SETUPDAT SAMPLE_DIR WORK_DIR
set -euo pipefail
tool=$1 sample=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" build "$sample/setup.txt" -o "$work/setup.dat" --media "$sample/media" --strict -q
if "$tool" build "$sample/setup.txt" -o "$work/refused.dat" 2>/dev/null ||
   [ -e "$work/refused.dat" ]; then
  echo "sample_check: built without its media" >&2
  exit 1
fi
"$tool" verify "$work/setup.dat" --media "$sample/media"
"$tool" dump "$work/setup.dat" >"$work/dump.txt"
"$tool" build "$work/dump.txt" -o "$work/again.dat"
cmp "$work/setup.dat" "$work/again.dat"
for type in 0 1; do
  out="$work/simulate-$type.txt"
  "$tool" simulate "$work/setup.dat" --media "$sample/media" --type "$type" --uninstall >"$out"
  grep -qx 'result: installed' "$out"
  grep -A1 -x 'files and folders left after the uninstall:' "$out" | grep -qx '  none'
done
echo "sample_check: built, verified, dumped and built again to the same bytes;" \
     "installed and uninstalled in the dry run"
