#!/bin/bash
# Configures and builds the three presets: native (core, tests, tools),
# win64 (setup.exe for the end-to-end tests) and win32 (the release build).
#
# Usage: build-all.sh [PRESET[:TARGET,...]]...
#   e.g. build-all.sh native:setupdat win64:setup,uia builds only those
#   targets; without arguments every target of the three presets.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- native win64 win32
for item in "$@"; do
  preset=${item%%:*}
  list=${item#"$preset"}
  targets=()
  [ -z "$list" ] || targets=(--target ${list//[:,]/ })
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2 "${targets[@]}"
done
