#!/bin/bash
# The bundled sample through the command line: built from its two discs'
# folders without a warning (its source carries no sizes or checksums, so
# without them it is refused), verified against them, dumped and built
# again to the same bytes, installed and uninstalled in the dry run with
# each install type; then mastered as disc images, likewise without a
# warning, which xorriso (another ISO 9660 implementation than the
# writer's) reads back: each image's label, its Joliet names and every
# file's bytes are the folder's, the first one's setup.dat the one built,
# the files in the order the installer reads them; verify and the dry run
# take the images as they take the folders, and the dry run shows each
# image's own label.
# Usage: sample_check.sh SETUPDAT SAMPLE_DIR WORK_DIR
set -euo pipefail
tool=$1 sample=$2 work=$3
media=(--media "$sample/media" --media "$sample/media2")
rm -rf "$work" && mkdir -p "$work"
"$tool" build "$sample/setup.txt" -o "$work/setup.dat" "${media[@]}" --strict -q
if "$tool" build "$sample/setup.txt" -o "$work/refused.dat" 2>/dev/null ||
   [ -e "$work/refused.dat" ]; then
  echo "sample_check: built without its media" >&2
  exit 1
fi
"$tool" verify "$work/setup.dat" "${media[@]}"
"$tool" dump "$work/setup.dat" >"$work/dump.txt"
"$tool" build "$work/dump.txt" -o "$work/again.dat"
cmp "$work/setup.dat" "$work/again.dat"
dry_run() {  # TYPE MEDIA...
  local out="$work/simulate-$1.txt" type=$1
  shift
  "$tool" simulate "$work/setup.dat" "$@" --type "$type" --uninstall >"$out"
  grep -qx 'result: installed' "$out"
  grep -A1 -x 'files and folders left after the uninstall:' "$out" | grep -qx '  none'
}
for type in 0 1; do dry_run "$type" "${media[@]}"; done

# A stand-in for setup.exe: a Windows program with the installer's version
# block and dialogs, nothing that runs (tests/support/setup_exe_stand_in.cpp).
base64 -d "$(dirname "$0")/../tests/support/setup_exe_stand_in.gz.b64" | gunzip >"$work/setup.exe"
"$tool" image "$sample/setup.txt" "${media[@]}" --setup-exe "$work/setup.exe" -o "$work/discs" \
    --strict -q
disc=0
for folder in media media2; do
  disc=$((disc + 1))
  image="$work/discs/disc$disc.iso" out="$work/read$disc"
  label=$(xorriso -indev "$image" -pvd_info 2>/dev/null | sed -n "s/^Volume Id *: //p")
  [ "$label" = "SAMPLE_DISC$disc" ] || { echo "sample_check: disc $disc is labelled '$label'" >&2; exit 1; }
  LC_ALL=C.UTF-8 xorriso -osirrox on -indev "$image" -extract / "$out" 2>/dev/null
  # Beside the folder's files the first disc holds setup.exe and setup.dat.
  diff -r -x setup.exe -x setup.dat "$sample/$folder" "$out"
done
# Its header's checksum (4 bytes at 152) is the one image writes.
cmp -n 152 "$work/setup.exe" "$work/read1/setup.exe"
cmp -i 156 "$work/setup.exe" "$work/read1/setup.exe"
cmp "$work/setup.dat" "$work/read1/setup.dat"
# On the disc the files lie in the order the installer reads them.
order=$(xorriso -indev "$work/discs/disc1.iso" -find / -type f -exec report_lba -- 2>/dev/null |
        sed -n "s/^File data lba: *0 , *\([0-9]*\) ,.*'\(.*\)'$/\1 \2/p" | sort -n | cut -d' ' -f2 | tr '\n' ' ')
expected="/setup.exe /setup.dat /game/sample.exe /game/readme.txt /game/data/stage1.dat \
/game/data/stage2.dat /game/sound.dat /game/movie/opening_1.bin /game/movie/opening_2.bin "
[ "$order" = "$expected" ] || { echo "sample_check: disc 1 holds its files as $order" >&2; exit 1; }
images=(--media "$work/discs/disc1.iso" --media "$work/discs/disc2.iso")
"$tool" verify "$work/setup.dat" "${images[@]}"
dry_run 1 "${images[@]}"
echo "sample_check: built, verified, dumped and built again to the same bytes;" \
     "installed and uninstalled in the dry run; mastered as two images that" \
     "xorriso reads back with their labels, names and bytes, and that verify" \
     "and the dry run take"
