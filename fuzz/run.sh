#!/bin/bash
# Builds the libFuzzer targets (preset fuzz, clang with ASan and UBSan) and
# runs each for SECONDS (default 10): first its regression inputs, then
# coverage-guided fuzzing from its corpus with the setup.dat dictionary.
# Fails when any target crashes, breaks an invariant, leaks or hangs.
#
#   fuzz/run.sh [SECONDS]    scripts/test.sh runs 30; longer runs, say 3600
#
# The working corpus (the readable seeds plus what the fuzzer found
# interesting) grows in build/fuzz/corpus/<target> from run to run; crash
# inputs land in build/fuzz/findings/<target>, logs in build/fuzz/logs.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [SECONDS]" >&2
  exit 2
fi
# One input taking this long is a finding, not a slow machine.
input_timeout=10

build=build/fuzz
[ -f "$build/CMakeCache.txt" ] || cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz || exit 1

# A readable seed becomes an input: its UTF-8 text turned into code page
# 932, each line ending in a NUL instead of the line feed.
make_seeds() {  # target, corpus directory
  local seed
  for seed in fuzz/corpus/"$1"/*.txt; do
    [ -e "$seed" ] || continue
    iconv -f UTF-8 -t CP932 "$seed" | tr '\n' '\0' >"$2/seed-$(basename "$seed" .txt)" ||
      { echo "fuzz: $seed is not text that code page 932 can hold" >&2; return 1; }
  done
}

# The last libFuzzer statistics of a log, as one line.
summary() {
  local runs rate cov ft corp
  runs=$(grep -oE '^stat::number_of_executed_units: [0-9]+' "$1" | grep -oE '[0-9]+$')
  rate=$(grep -oE '^stat::average_exec_per_sec: +[0-9]+' "$1" | grep -oE '[0-9]+$')
  cov=$(grep -oE 'cov: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  corp=$(grep -oE 'corp: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  echo "${runs:-?} runs (${rate:-?}/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
}

start=$(date +%s)
passed=0
failed=0
mkdir -p "$build/logs"
while read -r target; do
  [ -n "$target" ] || continue
  program=$build/fuzz/fuzz_$target
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/logs/$target.log
  regressions=fuzz/regressions/$target
  mkdir -p "$corpus" "$findings"
  : >"$log"

  # What went wrong, if anything, and where the input is.
  failure=
  make_seeds "$target" "$corpus" || failure="a seed in fuzz/corpus/$target"
  cases=()
  [ -d "$regressions" ] && cases=("$regressions"/*)
  if [ -z "$failure" ] && [ ${#cases[@]} -gt 0 ] && [ -e "${cases[0]}" ]; then
    "$program" -timeout="$input_timeout" "${cases[@]}" </dev/null >>"$log" 2>&1 ||
      failure="a regression input in $regressions/"
  fi
  if [ -z "$failure" ]; then
    dirs=("$corpus")
    [ -d "$regressions" ] && dirs+=("$regressions")
    "$program" -max_total_time="$seconds" -timeout="$input_timeout" \
        -dict=fuzz/setup_dat.dict -artifact_prefix="$findings/" \
        -print_final_stats=1 "${dirs[@]}" </dev/null >>"$log" 2>&1 ||
      failure="a new finding in $findings/; once fixed, add it to $regressions/"
  fi

  if [ -z "$failure" ]; then
    passed=$((passed + 1))
    echo "fuzz $target: $(summary "$log")"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED; the end of $log:"
    tail -n 40 "$log"
    echo "fuzz $target: FAILED on $failure"
  fi
done <"$build/fuzz_targets.txt"

echo "fuzz: $(( $(date +%s) - start )) s wall time"
echo "fuzz: $passed targets passed, $failed failed out of $((passed + failed))"
[ "$failed" -eq 0 ]
