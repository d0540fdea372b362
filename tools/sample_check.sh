#!/bin/bash
# The bundled sample through the command line: built with and without its
# media, verified against them, dumped and built again to the same bytes.
# Usage: sample_check.sh SETUPDAT SAMPLE_DIR WORK_DIR
set -euo pipefail
tool=$1 sample=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" build "$sample/setup.txt" -o "$work/setup.dat"
"$tool" build "$sample/setup.txt" -o "$work/with-media.dat" --media "$sample/media"
cmp "$work/setup.dat" "$work/with-media.dat"
# A sample on one disc (sample/media): its source without sizes and
# checksums gets the ones it carries, from its files under INSTFROM.
if ! grep -qE '^MEDIA[^0],' "$sample/setup.txt"; then
  sed -E 's/=[0-9]+=[0-9A-F]+//g' "$sample/setup.txt" >"$work/unfilled.txt"
  ! cmp -s "$sample/setup.txt" "$work/unfilled.txt"
  "$tool" build "$work/unfilled.txt" -o "$work/filled.dat" --media "$sample/media"
  cmp "$work/setup.dat" "$work/filled.dat"
  "$tool" verify "$work/setup.dat" --media "$sample/media"
fi
"$tool" dump "$work/setup.dat" >"$work/dump.txt"
"$tool" build "$work/dump.txt" -o "$work/again.dat"
cmp "$work/setup.dat" "$work/again.dat"
echo "sample_check: built, verified, dumped and built again to the same bytes"
