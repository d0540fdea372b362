#!/bin/bash
# The main job: the bundled sample game's disc, built from sample/ (its
# setup.dat made by setupdat from sample/setup.txt), mounted as CD-ROM
# drive E: under Wine; setup.exe runs from it as far as the program goes.
# Prints the transcript of every window seen, saves a screenshot as
# build/win64/e2e/main-job.png and ends with a short report.
#
# Usage: scripts/main-job.sh [--no-build]
#   The dependencies and the three builds are brought up to date first
#   (quick when nothing changed); --no-build uses the builds as they are.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ "${1:-}" != "--no-build" ]; then
  bash scripts/install-deps.sh || exit 1
  bash scripts/build-all.sh || exit 1
fi

for need in build/win64/setup.exe build/win64/tests/e2e/uia.exe build/native/tools/setupdat; do
  [ -e "$need" ] || { echo "main-job: $need is missing; build first (bash scripts/build-all.sh)" >&2; exit 1; }
done

scenario=tests/e2e/scenarios/sample_game.txt
work=build/win64/e2e/work/sample_game
transcript=build/win64/e2e/main-job.log
screenshot=build/win64/e2e/main-job.png
mkdir -p build/win64/e2e
rm -f "$screenshot"

echo "main job: the sample game's disc under Wine ($scenario)"
start=$(date +%s.%N)
bash tests/e2e/run_scenario.sh "$scenario" 2>&1 | tee "$transcript"
status=${PIPESTATUS[0]}
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

[ -f "$work/options.png" ] && cp "$work/options.png" "$screenshot"

exit_line=$(grep -m1 ' setup exited with ' "$transcript" || true)
code=$(sed -n 's/.* setup exited with \([0-9]*\).*/\1/p' <<<"$exit_line")

echo
echo "== main job report"
echo "media:       sample/media with setup.dat from sample/setup.txt and build/win64/setup.exe,"
echo "             as CD-ROM E: labelled SAMPLE_DISC1"
echo "windows:"
grep '^window ' "$transcript" | sed 's/^window [0-9A-Fa-f]* pid=[0-9]* /  /' | uniq
echo "exit code:   ${code:-none (setup did not end as expected)}"
if [ -f "$screenshot" ]; then echo "screenshot:  $root/$screenshot"; else echo "screenshot:  none"; fi
echo "transcript:  $root/$transcript"
if [ "$status" = 0 ]; then
  echo "result:      the script loaded, the options dialog opened, cancelled ($elapsed s)"
else
  echo "result:      FAILED ($elapsed s), see the transcript"
fi
exit "$status"
