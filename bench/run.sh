#!/usr/bin/env bash
# Generates the benchmark inputs, times the four programs against the limit
# (limit_work: only the zlib work and the copying), qpdf and cp, in one run
# and side by side, and prints the table. See README.md.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$bench_dir/.." && pwd)

repetitions=5
pages=1000
page_bytes=150000
other_bytes=100000000
scales="0.5 1 2"
dense_bytes=4194304
dense_occurrences=200000
dense_fractions="0.25 0.5 1"
work="$root_dir/build-bench/data"
programs=""
readme=""

usage() {
  cat <<'USAGE'
usage: bench/run.sh [options]
  --repetitions N      timed runs of every command; the table shows medians (5)
  --pages N            pages of the default input (1000)
  --page-bytes N       uncompressed content bytes per page (150000)
  --other-bytes N      bytes of image objects between the pages (100000000)
  --scales "A B ..."   sizes to run, as factors of pages and other bytes ("0.5 1 2")
  --dense-bytes N      size of the one-page input for the search test (4194304)
  --dense-occurrences N  occurrences of "0.12 w" on that page (200000)
  --dense-fractions "A B ..."  fractions of that page to run ("0.25 0.5 1")
  --work DIR           where inputs and outputs go (build-bench/data)
  --programs DIR       a build directory holding tools/<program>/<program>;
                       by default the programs are built in build-bench-programs
  --readme             also write the table into bench/README.md
USAGE
}

while [ $# -gt 0 ]; do
  case $1 in
    --repetitions) repetitions=$2; shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --page-bytes) page_bytes=$2; shift 2 ;;
    --other-bytes) other_bytes=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    --dense-bytes) dense_bytes=$2; shift 2 ;;
    --dense-occurrences) dense_occurrences=$2; shift 2 ;;
    --dense-fractions) dense_fractions=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --readme) readme="$bench_dir/README.md"; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

source "$bench_dir/scripts/build.sh"
echo "== building the generator and the limit program"
build_bench_tools

if [ -z "$programs" ]; then
  echo "== building the programs (Release, without tests)"
  programs="$root_dir/build-bench-programs"
  build_bench_programs "$programs" || echo "   (some programs did not build)"
fi

mkdir -p "$work"
work=$(cd "$work" && pwd)
results="$work/results.tsv"
checks="$work/checks.tsv"
inputs="$work/inputs.tsv"
: >"$results"
: >"$checks"
: >"$inputs"
source "$bench_dir/scripts/measure.sh"
source "$bench_dir/scripts/cases.sh"

size_labels=() size_pages=() size_dirs=() dense_sizes=() dense_dirs=()
for scale in $scales; do
  prepare_size "$scale"
done
for fraction in $dense_fractions; do
  prepare_dense "$fraction"
done
for repetition in $(seq 1 "$repetitions"); do
  run_repetition "$repetition"
done

table="$work/table.md"
"$bench_dir/scripts/machine.sh" >"$table"
{
  echo
  echo "Configuration: $repetitions repetitions (medians shown); default input $pages pages of" \
    "$page_bytes content bytes each and $other_bytes bytes of images, run at the scales $scales;" \
    "dense page of $dense_bytes bytes with $dense_occurrences occurrences, run at the fractions" \
    "$dense_fractions."
  echo
  awk -v processors="$(nproc)" -f "$bench_dir/scripts/table.awk" "$inputs" "$results" "$checks"
} >>"$table"
cat "$table"
if [ -n "$readme" ]; then
  "$bench_dir/scripts/update_readme.sh" "$readme" "$table"
fi
