# What the two fuzz commands share: the build of the preset, the inputs a
# target starts from, and the statistics of a run. Sourced by fuzz/run.sh
# (the test command's reproducible run) and scripts/fuzz.sh (the search for
# new inputs).

fuzz_build=build/fuzz
# One input taking this long is a finding, not a slow machine.
fuzz_input_timeout=10

# Builds the preset; the targets' names end up in $fuzz_build/fuzz_targets.txt.
fuzz_build_targets() {
  [ -f "$fuzz_build/CMakeCache.txt" ] || cmake --preset fuzz >/dev/null || return 1
  cmake --build --preset fuzz
}

# A readable seed becomes an input: its UTF-8 text turned into code page
# 932, each line ending in a NUL instead of the line feed.
fuzz_make_seeds() {  # target, corpus directory
  local seed
  for seed in fuzz/corpus/"$1"/*.txt; do
    [ -e "$seed" ] || continue
    iconv -f UTF-8 -t CP932 "$seed" | tr '\n' '\0' >"$2/seed-$(basename "$seed" .txt)" ||
      { echo "fuzz: $seed is not text that code page 932 can hold" >&2; return 1; }
  done
}

# The target's regression inputs, replayed one by one; fails on any finding.
fuzz_replay() {  # target, log
  local regressions=fuzz/regressions/$1 cases=()
  [ -d "$regressions" ] && cases=("$regressions"/*)
  [ ${#cases[@]} -gt 0 ] && [ -e "${cases[0]}" ] || return 0
  "$fuzz_build/fuzz/fuzz_$1" -timeout="$fuzz_input_timeout" "${cases[@]}" \
      </dev/null >>"$2" 2>&1
}

# The last libFuzzer statistics of a log, as one line.
fuzz_summary() {
  local runs rate cov ft corp
  runs=$(grep -oE '^stat::number_of_executed_units: [0-9]+' "$1" | grep -oE '[0-9]+$')
  rate=$(grep -oE '^stat::average_exec_per_sec: +[0-9]+' "$1" | grep -oE '[0-9]+$')
  cov=$(grep -oE 'cov: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  corp=$(grep -oE 'corp: [0-9]+' "$1" | tail -1 | grep -oE '[0-9]+')
  echo "${runs:-?} runs (${rate:-?}/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
}

# The targets named, or all of them; an unknown name is refused.
fuzz_select() {  # names...
  local all name
  all=$(cat "$fuzz_build/fuzz_targets.txt")
  [ $# -gt 0 ] || { echo "$all"; return 0; }
  for name in "$@"; do
    grep -qx "$name" <<<"$all" ||
      { echo "fuzz: no target \"$name\"; there are: $(echo $all)" >&2; return 1; }
    echo "$name"
  done
}
