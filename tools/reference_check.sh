#!/bin/bash
# The script reference stays complete: every key the installer looks up in
# setup.dat is in the tool's table of keys (tools/script/script_keys.cpp), which
# the build's warnings check scripts against, and every key of either has
# its section in docs/setup-script.md.
# Usage: reference_check.sh   (from anywhere)
set -uo pipefail
cd "$(dirname "$0")/.."
doc=docs/setup-script.md

# Keys as the code writes them: looked up with their comma ("EXENAME,"), or
# expanded by name (ExpandKey(..., "TITLE")), outside comments; INSTTYPE0
# and MEDIA0 stand for their numbered keys.
normalise() { sed -E 's/^(INSTTYPE|MEDIA)[0-9]$/\1n/' | sort -u; }
core=$(grep -rhE --include='*.cpp' --include='*.h' --exclude='*_unittest.cpp' \
         -e '"[A-Z][A-Z_!]*[0-9]?,"' -e 'ExpandKey\([^;]*"[A-Z_!]+"\)' \
         script install removal ui environment driver | grep -vE '^\s*//' |
       grep -oE -e '"[A-Z][A-Z_!]*[0-9]?,"' -e 'ExpandKey\([^;]*"[A-Z_!]+"\)' |
       grep -oE '"[A-Z_!0-9]+,?"' | tr -d '",' | normalise)
table=$(grep -oE '\{"[A-Z][A-Z_!]*n?", (true|false)\}' tools/script/script_keys.cpp |
        cut -d'"' -f2 | normalise)
headings=$(grep '^### ' "$doc")

failures=0
[ -n "$core" ] && [ -n "$table" ] || { echo "reference_check: no keys found"; exit 1; }
for key in $core; do
  if ! grep -qxF "$key" <<<"$table"; then
    echo "reference_check: the installer looks up $key; tools/script/script_keys.cpp lacks it"
    failures=$((failures + 1))
  fi
done
for key in $(printf '%s\n%s\n' "$core" "$table" | sort -u); do
  if ! grep -qF "\`$key\`" <<<"$headings"; then
    echo "reference_check: $doc has no section for $key"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "reference_check: $(wc -w <<<"$table") keys, each in the table and in $doc"
