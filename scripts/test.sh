#!/bin/bash
# Runs every test: the native unit tests (plain and under ASan/UBSan), the
# fuzz smoke runs, the resource checks and the end-to-end scenarios under
# Wine. Installs and builds what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/install-deps.sh
bash scripts/build-all.sh
status=0
ctest --preset native -j2 || status=1
ctest --test-dir build/win64 --output-on-failure || status=1
echo "test command: $(( $(date +%s) - start )) s wall time"
exit $status
