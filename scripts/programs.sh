#!/usr/bin/env bash
# The programs of tools/programs.txt, one name a line, in the list's order:
#   scripts/programs.sh                 every program
#   scripts/programs.sh <kind>...       those of the kinds given
#   scripts/programs.sh --part <part>   those built with that framework part
set -euo pipefail
list=$(dirname "$0")/../tools/programs.txt
if [ "${1:-}" = --part ]; then
  awk -v part="$2" '!/^#/ && NF { for (i = 3; i <= NF; ++i) if ($i == part) print $1 }' "$list"
  exit 0
fi
kinds=" $* "
awk -v kinds="$kinds" '!/^#/ && NF && (kinds == "  " || index(kinds, " " $2 " ")) { print $1 }' "$list"
