#!/bin/bash
# Runs a console test program of the Windows build (GoogleTest) under Wine,
# in the end-to-end harness's prefix, and passes on its exit code.
# Usage: run_test_exe.sh PROGRAM.exe [gtest arguments]
set -uo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
program=${1:?usage: run_test_exe.sh PROGRAM.exe [arguments]}
shift
[ -d "$E2E_DIR/prefix" ] || e2e_die "no prefix: run tests/e2e/prefix.sh first"
e2e_wine_env
# The prefix's lock, as the scenarios take it: one Wine user at a time.
exec 9>"$E2E_DIR/run.lock"
flock -w 300 9 || e2e_die "another end-to-end run holds $E2E_DIR/run.lock"
e2e_wineserver_stop
# No display: these programs open no window.
unset DISPLAY
wine "$program" "$@" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
e2e_wineserver_stop
exit "$status"
