#!/bin/bash
# Disc images of 2 GiB of media against copying them: two media (1000 files
# of 1 MiB; one file of 1 GiB), copied with cp -r as the reference, then
# setupdat image (which builds setup.dat from the files first, reading
# them, then writes both images and reads them back), setupdat verify of
# the images and of the folders. Prints "name: value" lines: seconds, and
# each time against the copy's. Nothing fails on a figure.
# Usage: image_bench.sh SETUPDAT   (files go to TMPDIR, default /tmp; about
# 8 GiB at the most)
set -euo pipefail
tool=$(realpath "${1:?usage: image_bench.sh SETUPDAT}")
stand_in=$(realpath "$(dirname "$0")/../tests/support/setup_exe_stand_in.gz.b64")
work=$(mktemp -d "${TMPDIR:-/tmp}/image-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

seconds() {  # COMMAND...: runs it, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null || return 1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The media: 1 MiB of random bytes, repeated.
mkdir -p disc1/game disc2
head -c $((1 << 20)) /dev/urandom >block
entries=()
for i in $(seq -w 1 1000); do
  cp block "disc1/game/file$i.bin"
  entries+=("file$i.bin")
done
for _ in $(seq 1024); do cat block; done >disc2/movie.bin
# setup.exe: the tests' stand-in for the installer's program.
base64 -d "$stand_in" | gunzip >disc1/setup.exe
{
  printf 'SETUPVER,12\nINSTFROM,game\nMEDIA0,bench 1,BENCH1\nMEDIA1,bench 2,BENCH2\n'
  # What a release names, so that the tool warns of nothing.
  printf 'TITLE,Bench\nSELECTDIR,C:\\Bench\nTARGETDIR,C:\\Bench\nUNINST,Bench\n'
  printf 'UTITLE,Bench\nEXENAME,bench.exe\n'
  printf 'INSTTYPE0,A+B,all,x\nB,1:movie.bin\nA,'
  (IFS=,; printf '%s\n' "${entries[*]}")
} >setup.txt
sync

mkdir copy
copy=$(seconds cp -r disc1 disc2 copy)
rm -rf copy
image=$(seconds "$tool" image setup.txt --media disc1 --media disc2 -o discs)
"$tool" build -q setup.txt -o setup.dat --media disc1 --media disc2
verify_image=$(seconds "$tool" verify setup.dat --media discs/disc1.iso --media discs/disc2.iso)
verify_folder=$(seconds "$tool" verify setup.dat --media disc1 --media disc2)

echo "image_media_gib: 2"
echo "image_copy_s: $copy"
echo "image_s: $image"
echo "image_vs_copy: $(ratio "$image" "$copy")"
echo "image_verify_s: $verify_image"
echo "image_verify_vs_copy: $(ratio "$verify_image" "$copy")"
echo "folder_verify_vs_copy: $(ratio "$verify_folder" "$copy")"
