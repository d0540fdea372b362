#!/bin/bash
# Runs every test: the native unit tests (plain and under ASan/UBSan), the
# publisher tool's checks, the resource checks of both executables, the
# end-to-end scenarios under Wine and a short run of every fuzz target.
# Installs and builds what is missing first.
set -uo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/install-deps.sh || exit 1
bash scripts/build-all.sh || exit 1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
ctest --preset native -j2 2>&1 | tee "$logs/native" || status=1
ctest --test-dir build/win32 --output-on-failure 2>&1 | tee "$logs/win32" || status=1
ctest --test-dir build/win64 --output-on-failure 2>&1 | tee "$logs/win64" || status=1
# Every fuzz target for a fixed number of inputs from a fixed seed; the
# search for new inputs is scripts/fuzz.sh.
bash fuzz/run.sh 2>&1 | tee "$logs/fuzz" || status=1

# One closing line over all four runs; a fuzz target counts as one test.
passed=0
failed=0
unsummed=()
for log in "$logs"/*; do
  line=$(grep -E '(tests|targets) passed, [0-9]+ (tests? )?failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$line" ]; then
    echo "test command: no summary from the $(basename "$log") run"
    unsummed+=("$(basename "$log")")
    status=1
    continue
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) (tests? )?failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
done
echo "test command: $(( $(date +%s) - start )) s wall time"
# A run that never reached its summary (a build that broke) is said in the
# closing line too: its tests are in neither count.
closing="$passed passed, $failed failed"
[ ${#unsummed[@]} -eq 0 ] || closing+=", no summary from: ${unsummed[*]}"
echo "$closing"
[ "$failed" -eq 0 ] || status=1
exit $status
