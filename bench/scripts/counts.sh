#!/usr/bin/env bash
# Repeatable counts for every case on a small input: instructions (callgrind)
# and minor page faults (GNU time) of each program and of the limit program
# doing the same work, as a Markdown table. Times on a shared machine drift;
# these counts do not.
#
# usage: bench/scripts/counts.sh [PAGES] [PROGRAM-BUILD-DIRECTORY]
# Needs the bench and the programs built (bench/run.sh builds both).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")/.." && pwd)
root_dir=$(cd "$bench_dir/.." && pwd)
pages=${1:-10}
programs=${2:-}
bash "$root_dir/scripts/install-deps.sh" bench-profile
work="$root_dir/build-bench/counts"
source "$bench_dir/scripts/one_case.sh"
mkdir -p "$work"
dir="$work/pages-$pages"
generate "$dir" --pages "$pages" --page-bytes 150000 --other-bytes $((pages * 100000)) >/dev/null
make_input_without_barlines "$dir"
make_run_folders "$dir"
dense="$work/dense"
generate "$dense" --pages 1 --page-bytes 1048576 --other-bytes 0 --occurrences 50000 >/dev/null
make_run_folders "$dense"

# measure, as run_case calls it: once under callgrind, once under GNU time.
measure() {
  local kind=$4 log=$6
  shift 7
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >"$log" 2>&1 || true
  instructions[$kind]=$(grep -m1 'Collected' "$log" | sed 's/.*Collected : //')
  /usr/bin/time -v -o "$work/time.txt" "$@" >"$log" 2>&1 || true
  faults[$kind]=$(awk -F': ' '/Minor .*page faults/ {print $2}' "$work/time.txt")
}

echo "| Run (on $pages pages; dense: one page of 1 MiB, 50,000 occurrences) | Instructions | Limit instructions | × limit | Page faults | Limit page faults |"
echo "|---|---:|---:|---:|---:|---:|"
for case_name in "${case_names[@]}" dense; do
  declare -A instructions=() faults=()
  if [ "$case_name" = dense ]; then
    run_case "$dense" counts 1 seekswap-replace 1
  else
    run_case "$dir" counts "$pages" "$case_name" 1
  fi
  awk -v c="$case_name" -v p="${instructions[program]:-0}" -v l="${instructions[limit]:-0}" \
    -v fp="${faults[program]:-0}" -v fl="${faults[limit]:-0}" \
    'BEGIN { printf "| %s | %d | %d | %s | %d | %d |\n", c, p, l, (l > 0 && p > 0 ? sprintf("%.3f", p / l) : "-"), fp, fl }'
done
