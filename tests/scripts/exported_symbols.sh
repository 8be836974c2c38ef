#!/usr/bin/env bash
# The library exports exactly the functions named in its version script, each
# as a function, and nothing else of ours (no C++ runtime or template symbol).
#   exported_symbols.sh <library> <version script>
set -euo pipefail
library=$1
map=$2
exported=$(nm -D --defined-only "$library" | awk '{print $2, $3}' | sort -k2)
names=$(echo "$exported" | awk '{print $2}')
expected=$(grep -oE '^[[:space:]]+[a-z_0-9]+;' "$map" | tr -d ' ;' | sort)
if [ "$names" != "$expected" ]; then
  diff <(echo "$names") <(echo "$expected") || true
  echo "exported symbols differ from the version script"
  exit 1
fi
if echo "$exported" | awk '$1 != "T" {bad=1} END {exit !bad}'; then
  echo "a symbol that is not a function is exported:"
  echo "$exported" | awk '$1 != "T"'
  exit 1
fi
echo "$(echo "$names" | wc -l) functions exported"
