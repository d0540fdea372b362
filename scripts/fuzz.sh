#!/bin/bash
# Searches for new inputs: fuzzes each target named (default: all) for
# MINUTES (default 10) with fresh seeds on every run, from a working corpus
# that grows from run to run in build/fuzz/corpus/<target>. An input that
# breaks a target is saved in fuzz/regressions/<target>/, where the test
# command's run (fuzz/run.sh) replays it: it fails there, every time, until
# the fault is mended. Exits 1 when anything was found.
#
#   scripts/fuzz.sh [MINUTES] [TARGET...]     e.g. scripts/fuzz.sh 60 disc_image
set -uo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh

minutes=10
if [[ ${1:-} =~ ^[0-9]+$ ]]; then minutes=$1; shift; fi
if [ "$minutes" -lt 1 ] 2>/dev/null || [[ ${1:-} == -* ]]; then
  echo "usage: scripts/fuzz.sh [MINUTES] [TARGET...]" >&2
  exit 2
fi

fuzz_build_targets || exit 1
targets=$(fuzz_select "$@") || exit 2
found=0
mkdir -p "$fuzz_build/logs"
for target in $targets; do
  corpus=$fuzz_build/corpus/$target
  regressions=fuzz/regressions/$target
  log=$fuzz_build/logs/$target.search.log
  mkdir -p "$corpus" "$regressions"
  fuzz_make_seeds "$target" "$corpus" || exit 1
  before=$(ls "$regressions" | wc -l)
  "$fuzz_build/fuzz/fuzz_$target" -max_total_time=$((minutes * 60)) \
      -timeout="$fuzz_input_timeout" -dict=fuzz/setup_dat.dict \
      -artifact_prefix="$regressions/" -print_final_stats=1 \
      "$corpus" "$regressions" </dev/null >"$log" 2>&1
  after=$(ls "$regressions" | wc -l)
  if [ "$after" -gt "$before" ]; then
    found=1
    echo "fuzz $target: FOUND $((after - before)) input(s), saved in $regressions/; the end of $log:"
    tail -n 30 "$log"
  else
    echo "fuzz $target: nothing new; $(fuzz_summary "$log")"
  fi
  # An empty folder made for the artifacts is not kept.
  rmdir "$regressions" 2>/dev/null
done
[ "$found" -eq 0 ]
