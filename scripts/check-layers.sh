#!/bin/bash
# Fails when an include points upward or across between the layers that the
# README's "Layers" paragraph lists, or when <windows.h> (or another Win32
# header) is included outside the Win32 platform and the entry point.
# Usage: check-layers.sh   (from anywhere; prints every offending line)
set -uo pipefail
cd "$(dirname "$0")/.."

# Folder -> the folders (or single headers) its product code may include.
# A folder may always include itself. Tests (*_unittest.cpp) may in
# addition include the test support, the simulated platform and resources.
declare -A allowed=(
  [base]=""
  [platform]="base/cp932.h"
  [script]="base platform"
  [install]="script base platform resources/resource_ids.h"
  [removal]="install script base platform resources/resource_ids.h"
  [environment]="removal install script base platform resources/resource_ids.h"
  [ui]="environment removal install script base platform resources"
  [driver]="ui environment removal install script base platform resources"
  [app]="driver platform base"
  [resources]=""
  [tests/support]="driver environment ui removal install script base platform resources"
  [tests/reliability]="tests/support driver environment ui removal install script base platform resources"
  [fuzz]="tests/support tools driver environment ui removal install script base platform resources"
  [tests/e2e]=""
  [tests/wine]="tests/support platform base"
)
# setupdat's rooms, lowest first: each may include the rooms before it,
# `script/` and `base/`; the top of tools/ (help, dispatch, the two entry
# points) may include every room.
tool_rooms="host script command media compiler disc dump simulate"
below="script base platform/digest.h"
for room in $tool_rooms; do
  allowed[tools/$room]=$below
  below="tools/$room $below"
done
allowed[tools]=$below
# The dry run runs the program itself.
allowed[tools/simulate]+=" driver/setup_main.h driver/temp_copy.h driver/post_install_actions.h ui/options_dialog.h resources/resource_ids.h platform/platform.h platform/sim tests/support/dialog_templates.h"
test_extra="tests/support platform/sim resources"
win32_ok="platform/win32 app tests/e2e tests/wine tools/host/host_win32.cpp tools/setupdat_wmain.cpp"

# The layer of a path: the longest key of `allowed` that prefixes it.
layer_of() {
  case $1 in
    tests/support/*) echo tests/support ;;
    tests/reliability/*) echo tests/reliability ;;
    tools/*/*) local room=${1#tools/}; echo "tools/${room%%/*}" ;;
    tests/e2e/*) echo tests/e2e ;;
    tests/wine/*) echo tests/wine ;;
    platform/*) echo platform ;;
    *) echo "${1%%/*}" ;;
  esac
}

permits() {  # list, included path -> 0 when some entry of the list covers it
  local entry
  for entry in $1; do
    case $2 in
      "$entry" | "$entry"/*) return 0 ;;
    esac
  done
  return 1
}

failures=0
while IFS= read -r file; do
  layer=$(layer_of "$file")
  [ -n "${allowed[$layer]+set}" ] || continue
  list="$layer ${allowed[$layer]}"
  case $file in *_unittest.cpp) list="$list $test_extra" ;; esac
  # A test of setupdat may run the whole command.
  case $file in tools/*_unittest.cpp) list="$list tools/setupdat.h" ;; esac
  # The platform's two sides never include each other.
  case $file in
    platform/sim/*) list="platform/platform.h platform/sim ${allowed[platform]}" ;;
    platform/win32/*) list="platform/platform.h platform/win32 ${allowed[platform]}" ;;
  esac
  while IFS= read -r line; do
    number=${line%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    [[ $target == */* ]] || target="$(dirname "$file")/$target"
    if ! permits "$list" "$target"; then
      echo "$file:$number: $layer may not include $target"
      failures=$((failures + 1))
    fi
  done < <(grep -n '^#include "' "$file")
  if grep -qiE '^#include <(windows|winbase|winuser|winreg|shlobj|objbase|ole2|commctrl|tlhelp32|psapi)\.h>' "$file" &&
     ! permits "$win32_ok" "$file"; then
    echo "$file: includes a Win32 header outside the Win32 platform"
    failures=$((failures + 1))
  fi
done < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp' |
           grep -v '^build/')

if [ "$failures" -ne 0 ]; then
  echo "check-layers: $failures include(s) against the layers"
  exit 1
fi
echo "check-layers: every include points downward"
