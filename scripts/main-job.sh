#!/bin/bash
# The main job: the bundled sample game's two discs, built from sample/ (its
# setup.dat made by setupdat from sample/setup.txt, with the sizes and
# checksums of the discs' files filled in), mounted as CD-ROM drives E: and
# F: under Wine; setup.exe from E: goes on from its copy in TMP and installs
# the game with the full install type, disc 2 found in F: by its label; then
# the player's save file, and uinst.exe from the game's folder removes the
# game again, save data included. Prints the transcript of every window
# seen, saves a screenshot of the options dialog as
# build/win64/e2e/main-job.png and ends with a report: the installed tree,
# the registry values, the entry in Windows' list of installed programs and
# the shortcuts the install made, the install time, the same install as
# setupdat's dry run, how the uninstaller went on from its copy, the
# uninstall time, and what the prefix holds afterwards that it did not hold
# before, with the reason.
#
# Usage: scripts/main-job.sh [--no-build]
#   What the job needs is installed and built first (quick when nothing
#   changed): the packages it uses, and of the builds setup.exe and uia.exe
#   (win64) and the host's setupdat (native), not the tests it does not
#   run; --no-build uses the builds as they are.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ "${1:-}" != "--no-build" ]; then
  bash scripts/install-deps.sh main-job || exit 1
  bash scripts/build-all.sh native:setupdat win64:setup,uia || exit 1
fi

for need in build/win64/setup.exe build/win64/tests/e2e/uia.exe build/native/tools/setupdat; do
  [ -e "$need" ] || { echo "main-job: $need is missing; run it without --no-build" >&2; exit 1; }
done

# The dry run first: the same discs and type on the simulated Windows; the
# sample builds without a warning.
dryrun=build/win64/e2e/main-job-dryrun.txt
mkdir -p build/win64/e2e/dryrun
build/native/tools/setupdat build sample/setup.txt -o build/win64/e2e/dryrun/setup.dat \
    --media sample/media --media sample/media2 --strict -q &&
  build/native/tools/setupdat simulate build/win64/e2e/dryrun/setup.dat --media sample/media \
    --media sample/media2 --type 1 --uninstall >"$dryrun"
dryrun_status=$?

scenario=tests/e2e/scenarios/sample_game.txt
work=build/win64/e2e/work/sample_game
transcript=build/win64/e2e/main-job.log
screenshot=build/win64/e2e/main-job.png
mkdir -p build/win64/e2e
rm -f "$screenshot"

echo "main job: the sample game's two discs under Wine ($scenario)"
start=$(date +%s.%N)
bash tests/e2e/run_scenario.sh "$scenario" 2>&1 | tee "$transcript"
status=${PIPESTATUS[0]}
[ "$dryrun_status" = 0 ] || status=1
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

[ -f "$work/options.png" ] && cp "$work/options.png" "$screenshot"

# The second setup to end is the copy that installed.
exit_line=$(grep ' setup exited with ' "$transcript" | sed -n 2p || true)
code=$(sed -n 's/.* setup exited with \([0-9]*\).*/\1/p' <<<"$exit_line")
# The second stopwatch: from "作成しますか？" answered to the closing message;
# the fourth: from "はい" in the uninstall question to the closing message.
install_time=$(grep '^  stopwatch ' "$transcript" | sed -n '2s/^  stopwatch //p')
uninstall_time=$(grep '^  stopwatch ' "$transcript" | sed -n '4s/^  stopwatch //p')

echo
echo "== main job report"
echo "media:        sample/media with setup.dat from sample/setup.txt and build/win64/setup.exe,"
echo "              as CD-ROM E: labelled SAMPLE_DISC1, sample/media2 as F: labelled"
echo "              SAMPLE_DISC2; install type 最大"
echo "windows:"
grep '^window ' "$transcript" | sed 's/^window [0-9A-Fa-f]* pid=[0-9]* /  /' | uniq
echo "installed:    C:\\Program Files\\Torvane\\サンプルゲーム"
grep '^  tree ' "$transcript" | sed 's/^  tree /  /'
echo "registry:"
grep '^  reg ' "$transcript" | sed 's/^  reg /  /'
echo "programs list: $(sed -n 's/^  list \(.*|||サンプルゲーム\)$/\1/p' "$transcript") (Wine's uninstaller --list)"
echo "shortcuts:"
user=$(ls build/win64/e2e/prefix/drive_c/users 2>/dev/null | grep -vx Public | head -1)
awk -v user="$user" '/^> link /{ sub(/^> link /, ""); gsub(/"/, ""); sub(/\\\\%USER%/, "\\" user); print "  " $0 }
     /^  (target|arguments|directory) /{ print "    " substr($0, 3) }' "$transcript"
# The Internet shortcut, as the scenario found it before the uninstall.
sed -n 's/^> expect-contains .*\/\([^/]*\.url\)" \(URL=.*\)$/  \1\n    \2/p' "$transcript"
echo "dry run:      $(sed -n 's/^result: //p' "$dryrun" 2>/dev/null) (setupdat simulate, exit $dryrun_status; $root/$dryrun)"
echo "exit code:    ${code:-none (setup did not end as expected)}"
echo "install time: ${install_time:-unknown}"
command_lines=$(sed -n 's/^  command line "\(.*\)"$/\1/p' "$transcript" | sed 's/\\"/"/g; s/\\\\/\\/g; s/^/              /')
echo "install:      setup.exe from E: handed over to its copy (two discs):"
sed -n 1p <<<"$command_lines"
echo "uninstall:    uinst.exe from the game's folder handed over to its copy:"
sed -n 2p <<<"$command_lines"
echo "              save data box ticked; closing message: $(grep -A1 '^> expect-text アンインストール' "$transcript" | sed -n '1s/^> expect-text //p')"
echo "uninstall time: ${uninstall_time:-unknown}"
echo "left behind (the prefix against its state before the install):"
grep '^  left ' "$transcript" | sed 's/^  left /  /'
if [ -f "$screenshot" ]; then echo "screenshot:   $root/$screenshot"; else echo "screenshot:   none"; fi
echo "transcript:   $root/$transcript"
if [ "$status" = 0 ]; then
  echo "result:       the sample game installed and removed again ($elapsed s in all)"
else
  echo "result:       FAILED ($elapsed s), see the transcript"
fi
exit "$status"
