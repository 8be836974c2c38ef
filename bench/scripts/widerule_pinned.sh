#!/usr/bin/env bash
# widerule beside its limit (`limit_work widen`) on the default input, both
# pinned to one processor with taskset (so widerule starts no look-ahead
# workers), each widerule run right next to the limit's (widerule first in odd
# repetitions, the limit first in even ones); then widerule changing nothing
# (/w0.000001, a byte copy) on that processor, and widerule on all processors.
# Prints the rows of the "widerule beside the limit" table of README.md.
#
# usage: bench/scripts/widerule_pinned.sh [REPETITIONS] [PROCESSOR]
# Needs the bench and the programs built (bench/run.sh builds both); makes
# the input in build-bench/data/pages-1000 as run.sh does, or keeps it.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")/.." && pwd)
root_dir=$(cd "$bench_dir/.." && pwd)
repetitions=${1:-3}
processor=${2:-5}
pages=1000
work="$root_dir/build-bench/data"
source "$bench_dir/scripts/one_case.sh"

dir="$work/pages-$pages"
generate "$dir" --pages "$pages" --page-bytes 150000 --other-bytes 100000000
widerule=$(program_path widerule)
mkdir -p "$dir/out"
program_output="$dir/out/widerule.pinned.pdf"
limit_output="$dir/out/widerule.limit.pdf"

# timed KIND COMMAND...: one run; prints "KIND seconds peak-KiB".
timed() {
  local kind=$1
  shift
  local time_file="$dir/out/time.txt"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -v -o "$time_file" "$@" >"$dir/out/$kind.log" 2>&1
  end=$(date +%s%N)
  echo "$kind $(((end - start) / 1000000)) $(awk -F': ' '/Maximum resident/ {print $2}' "$time_file")"
}

pinned=(taskset -c "$processor")
runs="$dir/out/pinned.txt"
: >"$runs"
for repetition in $(seq 1 "$repetitions"); do
  rm -f "$program_output" "$limit_output"
  if [ $((repetition % 2)) -eq 0 ]; then
    timed limit "${pinned[@]}" "$limit" widen "$dir/in.pdf" "$limit_output" >>"$runs"
  fi
  timed program "${pinned[@]}" "$widerule" "$dir/in.pdf" "$program_output" >>"$runs"
  if [ $((repetition % 2)) -eq 1 ]; then
    timed limit "${pinned[@]}" "$limit" widen "$dir/in.pdf" "$limit_output" >>"$runs"
  fi
  cmp -s "$program_output" "$limit_output" && echo "same yes" >>"$runs" || echo "same no" >>"$runs"
  rm -f "$program_output"
  timed unchanged "${pinned[@]}" "$widerule" /w0.000001 "$dir/in.pdf" "$program_output" >>"$runs"
  rm -f "$program_output"
  timed all "$widerule" "$dir/in.pdf" "$program_output" >>"$runs"
  cmp -s "$program_output" "$limit_output" && echo "same-all yes" >>"$runs" || echo "same-all no" >>"$runs"
done
rm -f "$program_output" "$limit_output"

awk -v processor="$processor" '
  function seconds(ms) { return sprintf("%.2f", ms / 1000) }
  function join(list, n,    text, i) { text = list[1]; for (i = 2; i <= n; ++i) text = text ", " list[i]; return text }
  function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  function peak(value) { return value > peaks[kind] ? value : peaks[kind] }
  $1 == "same" { same = same == "no" ? "no" : $2; next }
  $1 == "same-all" { same_all = same_all == "no" ? "no" : $2; next }
  {
    kind = $1; n = ++count[kind]; ms[kind, n] = $2; peaks[kind] = peak($3)
  }
  END {
    r = count["program"]
    for (i = 1; i <= r; ++i) {
      program[i] = seconds(ms["program", i]); limit[i] = seconds(ms["limit", i])
      ratio[i] = sprintf("%.3f", ms["program", i] / ms["limit", i])
      unchanged[i] = seconds(ms["unchanged", i]); all[i] = seconds(ms["all", i])
      all_ratio[i] = ms["all", i] / ms["limit", i]
    }
    printf "| `widerule` (every page changed), one processor | %s | %s (median %.3f) | %.1f | %s |\n", join(program, r), join(ratio, r), median(ratio, r), peaks["program"] / 1024, same
    printf "| `limit_work widen`, one processor | %s | 1 | %.1f | |\n", join(limit, r), peaks["limit"] / 1024
    printf "| `widerule /w0.000001` (nothing raised: byte copy), one processor | %s | | %.1f | |\n", join(unchanged, r), peaks["unchanged"] / 1024
    printf "| `widerule`, all processors (look-ahead workers) | %s | %.3f (median) | %.1f | %s |\n", join(all, r), median(all_ratio, r), peaks["all"] / 1024, same_all
    printf "\nOne processor: taskset -c %s. Target, within 1.05 times the limit on one processor: %s (median %.3f, largest %.3f).\n", processor, median(ratio, r) <= 1.05 ? "met" : "**missed**", median(ratio, r), largest(ratio, r)
  }
  function largest(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; ++i) if (list[i] > m) m = list[i]; return m }
' "$runs"
