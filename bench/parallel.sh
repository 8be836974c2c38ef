#!/usr/bin/env bash
# Times the editing programs with 1, 2, 4, 8 and all the processors of the
# machine (taskset), on one generated score, next to
# `qpdf --recompress-flate --compression-level=9` on the same file, and prints
# the "Parallel deflate" table of bench/README.md. Each command runs once per
# repetition, each program at every processor count one after the other;
# times are wall-clock medians. The outputs of every processor
# count are compared with those of one processor, byte for byte.
#
#   bench/parallel.sh [--pages N] [--other-bytes N] [--repetitions N] [--programs DIR]
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
bench_dir="$root_dir/bench"
pages=200
other_bytes=20000000
repetitions=5
programs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --other-bytes) other_bytes=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --help|-h) sed -n 2,8p "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

bash "$bench_dir/scripts/setup.sh"
cmake -S "$bench_dir" -B "$root_dir/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root_dir/build-bench" >/dev/null
generator="$root_dir/build-bench/make_score_pdf"
if [ -z "$programs" ]; then
  programs="$root_dir/build-bench-parallel"
  cmake -S "$root_dir" -B "$programs" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUIRE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$programs" -j "$(nproc)" >/dev/null
fi
tools="$programs/tools"

work="$root_dir/build-bench/parallel-$pages"
mkdir -p "$work"
cd "$work"
if [ ! -f in.pdf ] || [ "$(cat in.parameters 2>/dev/null)" != "$pages $other_bytes" ]; then
  "$generator" --pages "$pages" --other-bytes "$other_bytes" in.pdf >/dev/null
  echo "$pages $other_bytes" >in.parameters
  rm -f in*.dat
fi
[ -f "in$pages.dat" ] || "$tools/takeleaf" in.pdf >/dev/null

all=$(nproc)
counts=()
for count in 1 2 4 8; do
  [ "$count" -lt "$all" ] && counts+=("$count")
done
counts+=("$all")

# name|command line (run in $work, output file last)
runs=(
  "putleaf|$tools/putleaf in.pdf out.pdf"
  "seekswap|$tools/seekswap /fs0.12\\ w /rs0.72\\ w in.pdf out.pdf"
  "thinrule|$tools/thinrule in.pdf out.pdf"
)

# The highest-numbered `count` processors: low numbers are where other
# pinned work most often sits on a shared machine.
processors() { echo "$((all - $1))-$((all - 1))"; }

seconds_of() {  # command...: wall-clock seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" >log.txt
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
same="yes"
for ((repetition = 1; repetition <= repetitions; ++repetition)); do
  times[qpdf,$repetition]=$(seconds_of qpdf --recompress-flate --compression-level=9 in.pdf qpdf.pdf)
  for run in "${runs[@]}"; do
    name=${run%%|*}
    eval "set -- ${run#*|}"
    for count in "${counts[@]}"; do
      times[$name,$count,$repetition]=$(seconds_of taskset -c "$(processors "$count")" "$@")
      if [ "$count" -eq 1 ]; then
        cp out.pdf "one-$name.pdf"
        cp log.txt "one-$name.txt"
      elif ! cmp -s out.pdf "one-$name.pdf" || ! cmp -s log.txt "one-$name.txt"; then
        same="no ($name with $count processors)"
      fi
    done
  done
done

qpdf_seconds=$(for ((r = 1; r <= repetitions; ++r)); do echo "${times[qpdf,$r]}"; done | median)
bash "$bench_dir/scripts/machine.sh"
echo
echo "in.pdf: $pages pages of 150000 content bytes, $other_bytes bytes of images," \
  "$(stat -c %s in.pdf) bytes; $repetitions repetitions (medians);" \
  "qpdf takes $(printf %.2f "$qpdf_seconds") s. Same output and messages as with 1 processor: $same."
echo
header="| Program |"
rule="|---|"
for count in "${counts[@]}"; do
  header+=" s, $count CPU |"
  rule+="---:|"
done
for count in "${counts[@]:1}"; do
  header+=" speed-up $count |"
  rule+="---:|"
done
header+=" × qpdf, 1 CPU | × qpdf, $all CPU |"
rule+="---:|---:|"
echo "$header"
echo "$rule"
for run in "${runs[@]}"; do
  name=${run%%|*}
  declare -A medians=()
  line="| \`$name\` |"
  for count in "${counts[@]}"; do
    medians[$count]=$(for ((r = 1; r <= repetitions; ++r)); do echo "${times[$name,$count,$r]}"; done | median)
    line+=" $(printf %.2f "${medians[$count]}") |"
  done
  for count in "${counts[@]:1}"; do
    line+=" $(echo "${medians[1]} / ${medians[$count]}" | bc -l | xargs printf %.2f) |"
  done
  line+=" $(echo "${medians[1]} / $qpdf_seconds" | bc -l | xargs printf %.3f) |"
  line+=" $(echo "${medians[$all]} / $qpdf_seconds" | bc -l | xargs printf %.3f) |"
  echo "$line"
done
