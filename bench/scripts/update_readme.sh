#!/usr/bin/env bash
# Puts a table file into README.md between the lines
# "<!-- table start -->" and "<!-- table end -->".
set -euo pipefail
readme=$1
table=$2
awk -v table="$table" '
  /<!-- table start -->/ { print; while ((getline line < table) > 0) print line; skipping = 1; next }
  /<!-- table end -->/ { skipping = 0 }
  !skipping { print }
' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
