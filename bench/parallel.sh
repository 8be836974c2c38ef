#!/usr/bin/env bash
# Times every program with 1, 2, 4, 8 and all the processors of the machine
# (taskset, the highest-numbered ones), next to the limit (limit_work, one
# thread) doing the same work, on two generated scores: the default one
# (pages of 150,000 content bytes) and one of pages of about 4 MB. For each
# run: wall seconds, processor seconds (user plus system), peak resident
# memory, processor time against the limit's and wall time against the
# limit's processor time divided by the processors. The output file and the
# report lines of every processor count are compared with those of one
# processor, and the peak resident memory of every processor count with
# that of one (the memory table). Prints the tables in Markdown; --readme
# also writes them into bench/README.md between the "parallel table" and
# the "parallel memory table" markers, --memory-readme only the memory table.
#
#   bench/parallel.sh [--pages N] [--large-pages N] [--repetitions N] [--programs DIR]
#                     [--readme | --memory-readme]
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
bench_dir="$root_dir/bench"
pages=1000
large_pages=40
repetitions=1
programs=""
readme=""
memory_readme=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --large-pages) large_pages=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --readme) readme="$bench_dir/README.md"; memory_readme=$readme; shift ;;
    --memory-readme) memory_readme="$bench_dir/README.md"; shift ;;
    --help|-h) sed -n 2,16p "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

source "$bench_dir/scripts/build.sh"
build_bench_tools
if [ -z "$programs" ]; then
  programs="$root_dir/build-bench-parallel"
  build_bench_programs "$programs"
fi
tools=$(cd "$programs/tools" && pwd)
work="$root_dir/build-bench/parallel"
mkdir -p "$work"
results="$work/results.tsv"
: >"$results"

all=$(nproc)
counts=()
for count in 1 2 4 8; do
  [ "$count" -lt "$all" ] && counts+=("$count")
done
counts+=("$all")
processors() { echo "$((all - $1))-$((all - 1))"; }

# prepare NAME GENERATOR-OPTIONS...: $work/NAME with in.pdf, nobar.pdf (every
# final barline already rewritten), and the data files takeleaf writes, in
# take/ for the program and limit-take/ for the limit; kept when made with
# the same options.
prepare() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir/take" "$dir/limit-take"
  if [ "$(cat "$dir/parameters" 2>/dev/null)" != "$*" ]; then
    "$generator" "$@" "$dir/in.pdf" >/dev/null
    "$limit" barline "$dir/in.pdf" "$dir/nobar.pdf"
    cp "$dir/in.pdf.pages" "$dir/nobar.pdf.pages"
    for sub in take limit-take; do
      cp "$dir/in.pdf" "$dir/in.pdf.pages" "$dir/$sub/"
    done
    echo "$*" >"$dir/parameters"
  fi
  (cd "$dir/take" && "$tools/takeleaf" in.pdf >/dev/null)
  "$limit" extract "$dir/limit-take/in.pdf"
}

# measure INPUT CASE KIND COUNT REPETITION COMMAND...: one line of $results:
# input, case, kind, processors, repetition, wall s, processor s, peak KiB, status.
measure() {
  local input=$1 case_name=$2 kind=$3 count=$4 repetition=$5
  shift 5
  local status=0 start end
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S %M" -o "$work/time.txt" taskset -c "$(processors "$count")" "$@" \
    >"$work/log.txt" 2>&1 || status=$?
  end=$(date +%s%N)
  read -r user system rss <"$work/time.txt"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$input" "$case_name" "$kind" "$count" \
    "$repetition" "$(echo "($end - $start) / 1000000000" | bc -l)" \
    "$(echo "$user + $system" | bc -l)" "$rss" "$status" >>"$results"
}

same="yes"
# run_case INPUT CASE REPETITION: the limit, then the program on every count.
run_case() {
  local input=$1 case_name=$2 repetition=$3
  local dir="$work/$input"
  local -a program limit_arguments
  case "$case_name" in
    seekswap-replace)
      program=("$tools/seekswap" "/fs0.12 w" "/rs0.72 w" "$dir/in.pdf" "$dir/out.pdf")
      limit_arguments=(replace "$dir/in.pdf" "$dir/limit.pdf" "0.12 w" "0.72 w") ;;
    seekswap-none)
      program=("$tools/seekswap" "/fs0.13 w" "/rs0.72 w" "$dir/in.pdf" "$dir/out.pdf")
      limit_arguments=(replace "$dir/in.pdf" "$dir/limit.pdf" "0.13 w" "0.72 w") ;;
    thinrule)
      program=("$tools/thinrule" "$dir/in.pdf" "$dir/out.pdf")
      limit_arguments=(barline "$dir/in.pdf" "$dir/limit.pdf") ;;
    thinrule-none)
      program=("$tools/thinrule" "$dir/nobar.pdf" "$dir/out.pdf")
      limit_arguments=(barline "$dir/nobar.pdf" "$dir/limit.pdf") ;;
    takeleaf)
      program=("$tools/takeleaf" "$dir/take/in.pdf")
      limit_arguments=(extract "$dir/limit-take/in.pdf") ;;
    putleaf)
      program=("$tools/putleaf" "$dir/take/in.pdf" "$dir/out.pdf")
      limit_arguments=(put "$dir/limit-take/in.pdf" "$dir/limit.pdf") ;;
  esac
  measure "$input" "$case_name" limit 1 "$repetition" "$limit" "${limit_arguments[@]}"
  for count in "${counts[@]}"; do
    rm -f "$dir/out.pdf"
    measure "$input" "$case_name" program "$count" "$repetition" "${program[@]}"
    [ -f "$dir/out.pdf" ] || touch "$dir/out.pdf"
    if [ "$count" -eq 1 ]; then
      cp "$dir/out.pdf" "$dir/one.pdf"
      cp "$work/log.txt" "$dir/one.txt"
    elif ! cmp -s "$dir/out.pdf" "$dir/one.pdf" || ! cmp -s "$work/log.txt" "$dir/one.txt"; then
      same="no ($case_name on $input with $count processors)"
    fi
  done
}

prepare default --pages "$pages"
prepare large --pages "$large_pages" --page-bytes 4000000 --other-bytes "$((large_pages * 100000))"
load_before=$(uptime)
for ((repetition = 1; repetition <= repetitions; ++repetition)); do
  for input in default large; do
    for case_name in seekswap-replace seekswap-none thinrule thinrule-none takeleaf putleaf; do
      run_case "$input" "$case_name" "$repetition"
    done
  done
done
load_after=$(uptime)

table="$work/table.md"
{
  bash "$bench_dir/scripts/machine.sh"
  echo
  echo "Load before: \`$load_before\`; after: \`$load_after\`."
  echo
  echo "Inputs: \`default\`, $pages pages of 150000 content bytes; \`large\`, $large_pages pages" \
    "of 4000000 content bytes. $repetitions repetition(s), medians. Same output files and" \
    "report lines as with 1 processor: $same."
  echo
  awk -f "$bench_dir/scripts/parallel_table.awk" "$results"
} >"$table"
memory_table="$work/memory.md"
{
  echo "Inputs as above ($pages and $large_pages pages); $(bash "$bench_dir/scripts/machine.sh" | head -n 1)"
  echo
  awk -f "$bench_dir/scripts/parallel_memory.awk" "$results"
} >"$memory_table"
cat "$table"
echo
cat "$memory_table"

# write_between MARKER TABLE: TABLE in place of what README.md holds between
# the MARKER start and end comments.
write_between() {
  awk -v table="$2" -v start="<!-- $1 start -->" -v end="<!-- $1 end -->" '
    $0 == start { print; while ((getline line < table) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }
  ' "$bench_dir/README.md" >"$bench_dir/README.md.new"
  mv "$bench_dir/README.md.new" "$bench_dir/README.md"
}
[ -z "$readme" ] || write_between "parallel table" "$table"
[ -z "$memory_readme" ] || write_between "parallel memory table" "$memory_table"
