#!/bin/bash
# Configures and builds the three presets: native (core, tests, tools),
# win64 (setup.exe for the end-to-end tests) and win32 (the release build).
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in native win64 win32; do
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2
done
