#!/usr/bin/env bash
# Counts the instructions of one program run and of the limit program doing
# the same work, with callgrind (repeatable, unlike times), on a small input,
# and lists where the program's instructions go.
#
# usage: bench/scripts/profile.sh CASE [PAGES] [PROGRAM-BUILD-DIRECTORY]
#   CASE: seekswap-replace, seekswap-none, thinrule, thinrule-none, takeleaf, widerule,
#         putleaf or dense (seekswap on one page of 1 MiB with 50,000 occurrences)
# Needs the bench and the programs built (bench/run.sh builds both).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")/.." && pwd)
root_dir=$(cd "$bench_dir/.." && pwd)
case_name=${1:?usage: profile.sh CASE [PAGES] [PROGRAM-BUILD-DIRECTORY]}
pages=${2:-10}
programs=${3:-}
bash "$root_dir/scripts/install-deps.sh" bench-profile
work="$root_dir/build-bench/profile"
source "$bench_dir/scripts/one_case.sh"
mkdir -p "$work"

if [ "$case_name" = dense ]; then
  dir="$work/dense"
  generate "$dir" --pages 1 --page-bytes 1048576 --other-bytes 0 --occurrences 50000
  run_as=seekswap-replace
else
  dir="$work/pages-$pages"
  generate "$dir" --pages "$pages" --page-bytes 150000 --other-bytes $((pages * 100000))
  make_input_without_barlines "$dir"
  run_as=$case_name
fi
make_run_folders "$dir"
if [ "$run_as" = putleaf ]; then
  "$limit" extract "$dir/extract-program/in.pdf"
  "$limit" extract "$dir/extract-limit/in.pdf"
fi

# measure, as run_case calls it, but under callgrind.
measure() {
  local kind=$4 log=$6
  shift 7
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$kind" "$@" >"$log" 2>&1 || true
  echo "$kind: $(grep -m1 'Collected' "$log" | sed 's/.*Collected : //') instructions"
}
run_case "$dir" profile "$pages" "$run_as" 1
program_total=$(callgrind_annotate "$work/callgrind.program" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
limit_total=$(callgrind_annotate "$work/callgrind.limit" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
awk -v p="$program_total" -v l="$limit_total" 'BEGIN { printf "instructions, program / limit: %.3f\n", p / l }'
echo
echo "== the program, by function (self):"
callgrind_annotate "$work/callgrind.program" | sed -n '/^Ir/,$p' | head -n 30
echo
echo "== the program, by function (inclusive):"
callgrind_annotate --inclusive=yes "$work/callgrind.program" | sed -n '/^Ir/,$p' | head -n 30
