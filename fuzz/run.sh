#!/bin/bash
# The test command's fuzz run, the same on every run of one commit: builds
# the libFuzzer targets (preset fuzz, clang with ASan and UBSan) and, for
# each target, replays its regression inputs, then fuzzes RUNS inputs (default
# 20000) with a fixed seed from its readable seeds and regression inputs
# alone, with the setup.dat dictionary. Fails when any target crashes,
# breaks an invariant, leaks or hangs.
#
#   fuzz/run.sh [RUNS] [TARGET...]
#
# Searching for new inputs, which gives other results on every run, is
# scripts/fuzz.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh

runs=20000
if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
if [ "$runs" -lt 1 ] 2>/dev/null || [[ ${1:-} == -* ]]; then
  echo "usage: fuzz/run.sh [RUNS] [TARGET...]" >&2
  exit 2
fi

fuzz_build_targets || exit 1
targets=$(fuzz_select "$@") || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
passed=0
failed=0
mkdir -p "$fuzz_build/logs"
for target in $targets; do
  # A corpus made anew for every run: the seeds and the regression inputs,
  # nothing an earlier run found, so that the run depends on the commit alone.
  corpus=$work/$target
  findings=$fuzz_build/findings/$target
  log=$fuzz_build/logs/$target.log
  mkdir -p "$corpus" "$findings"
  : >"$log"

  failure=
  fuzz_make_seeds "$target" "$corpus" || failure="a seed in fuzz/corpus/$target"
  [ -d "fuzz/regressions/$target" ] && cp fuzz/regressions/"$target"/* "$corpus"/ 2>/dev/null
  if [ -z "$failure" ]; then
    fuzz_replay "$target" "$log" || failure="a regression input in fuzz/regressions/$target/"
  fi
  if [ -z "$failure" ]; then
    "$fuzz_build/fuzz/fuzz_$target" -seed=1 -runs="$runs" -reload=0 \
        -entropic=0 -reduce_inputs=0 -len_control=0 -use_cmp=0 \
        -timeout="$fuzz_input_timeout" -dict=fuzz/setup_dat.dict \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" \
        </dev/null >>"$log" 2>&1 ||
      failure="an input saved in $findings/; once fixed, add it to fuzz/regressions/$target/"
  fi

  if [ -z "$failure" ]; then
    passed=$((passed + 1))
    echo "fuzz $target: $(fuzz_summary "$log")"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED; the end of $log:"
    tail -n 40 "$log"
    echo "fuzz $target: FAILED on $failure"
  fi
done

echo "fuzz: $(( $(date +%s) - start )) s wall time"
echo "fuzz: $passed targets passed, $failed failed out of $((passed + failed))"
[ "$failed" -eq 0 ]
