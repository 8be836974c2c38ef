#!/usr/bin/env bash
# fitleaf beside qpdf: the generator's files of 500 and 1,000 pages (as
# run.sh makes them: 150,000 content bytes a page, 100,000 bytes of images a
# page), each as generated (a file that already fits, which fitleaf copies)
# and rewritten by `qpdf --object-streams=generate` (object streams and a
# cross-reference stream). On each: fitleaf, and `qpdf --object-streams=disable
# --coalesce-contents` writing the same profile, run in turn, every output
# removed before its run; wall seconds and peak resident memory
# (/usr/bin/time -v). Also a file in pdf-lib's form (make_score_pdf
# --two-streams 1: 40 pages, each a Contents array of two Flate streams,
# 140 MB of content to inflate, join and deflate again, 54 MB in all), and
# with --one-processor fitleaf once more under `taskset -c 0` beside the
# others. Checks that fitleaf copies the file that fits byte for byte, that
# qpdf --check passes on its other outputs and that the run on one processor
# writes the same bytes. Prints a Markdown table of medians, ranges and the
# paired ratio of the times.
#
#   bench/scripts/fitleaf.sh [--pages "500 1000"] [--repetitions N] [--programs DIR]
#                            [--two-stream-pages N (0: none)] [--one-processor]
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/../.." && pwd)
bench_dir="$root_dir/bench"
sizes="500 1000"
repetitions=5
programs=""
page_bytes=150000
image_bytes_per_page=100000
two_stream_pages=40
two_stream_bytes=3500000
two_stream_images=12000000
one_processor=0
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) sizes=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --two-stream-pages) two_stream_pages=$2; shift 2 ;;
    --one-processor) one_processor=1; shift ;;
    --help | -h) sed -n 2,19p "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

source "$bench_dir/scripts/build.sh"
build_bench_tools
if [ -z "$programs" ]; then
  programs="$root_dir/build-bench-programs"
  build_bench_programs "$programs" fitleaf
fi
fitleaf="$programs/tools/fitleaf"
[ -x "$fitleaf" ] || fitleaf="$programs/tools/fitleaf/fitleaf"
work="$root_dir/build-bench/fitleaf"
mkdir -p "$work"
results="$work/results.tsv"
: >"$results"

# run LABEL KIND REPETITION OUTPUT -- COMMAND...: one timed run, its
# output removed first; appends label, kind, repetition, wall s, peak KiB.
run() {
  local label=$1 kind=$2 repetition=$3 output=$4
  shift 5
  rm -f "$output"
  local start end status=0
  start=$(date +%s%N)
  /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/$kind.log" 2>&1 || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    echo "$kind on $label failed (exit status $status):" >&2
    cat "$work/$kind.log" >&2
    exit 1
  fi
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$kind" "$repetition" \
    "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')" "$rss" >>"$results"
}

labels=()
for pages in $sizes; do
  dir="$work/pages-$pages"
  mkdir -p "$dir"
  stamp="$pages $page_bytes $image_bytes_per_page $(cksum <"$generator")"
  if [ ! -f "$dir/in.pdf" ] || [ "$(cat "$dir/in.parameters" 2>/dev/null)" != "$stamp" ]; then
    echo "== generating $pages pages"
    "$generator" --pages "$pages" --page-bytes "$page_bytes" \
      --other-bytes $((pages * image_bytes_per_page)) "$dir/in.pdf" >/dev/null
    qpdf --object-streams=generate "$dir/in.pdf" "$dir/packed.pdf"
    echo "$stamp" >"$dir/in.parameters"
  fi
  labels+=("$pages pages, as generated|$dir/in.pdf" "$pages pages, object streams|$dir/packed.pdf")
done
if [ "$two_stream_pages" -gt 0 ]; then
  dir="$work/two-streams-$two_stream_pages"
  mkdir -p "$dir"
  stamp="$two_stream_pages $two_stream_bytes $two_stream_images $(cksum <"$generator")"
  if [ ! -f "$dir/in.pdf" ] || [ "$(cat "$dir/in.parameters" 2>/dev/null)" != "$stamp" ]; then
    echo "== generating $two_stream_pages pages of two streams"
    "$generator" --pages "$two_stream_pages" --page-bytes "$two_stream_bytes" --two-streams 1 \
      --other-bytes "$two_stream_images" "$dir/in.pdf" >/dev/null
    echo "$stamp" >"$dir/in.parameters"
  fi
  labels+=("$two_stream_pages pages of two streams|$dir/in.pdf")
fi

for repetition in $(seq 1 "$repetitions"); do
  for entry in "${labels[@]}"; do
    label=${entry%%|*}
    input=${entry#*|}
    echo "== $label, repetition $repetition"
    # In turn which runs first, so that neither always meets a cooler cache.
    if [ $((repetition % 2)) -eq 1 ]; then
      run "$label" fitleaf "$repetition" "$work/fitleaf.pdf" -- "$fitleaf" "$input" "$work/fitleaf.pdf"
      run "$label" qpdf "$repetition" "$work/qpdf.pdf" -- \
        qpdf --object-streams=disable --coalesce-contents "$input" "$work/qpdf.pdf"
    else
      run "$label" qpdf "$repetition" "$work/qpdf.pdf" -- \
        qpdf --object-streams=disable --coalesce-contents "$input" "$work/qpdf.pdf"
      run "$label" fitleaf "$repetition" "$work/fitleaf.pdf" -- "$fitleaf" "$input" "$work/fitleaf.pdf"
    fi
    if [ "$one_processor" -eq 1 ]; then
      run "$label" fitleaf-1 "$repetition" "$work/fitleaf-1.pdf" -- \
        taskset -c 0 "$fitleaf" "$input" "$work/fitleaf-1.pdf"
      cmp -s "$work/fitleaf.pdf" "$work/fitleaf-1.pdf" ||
        { echo "fitleaf wrote other bytes on one processor for $input" >&2; exit 1; }
    fi
    if [ "$repetition" -eq 1 ]; then
      case $label in
        *"as generated") cmp -s "$input" "$work/fitleaf.pdf" ||
          { echo "fitleaf did not copy $input byte for byte" >&2; exit 1; } ;;
        *) qpdf --check "$work/fitleaf.pdf" >/dev/null ||
          { echo "qpdf --check fails on fitleaf's output of $input" >&2; exit 1; } ;;
      esac
    fi
  done
done

echo
echo "$repetitions repetitions; wall seconds (median, and the range), the median of the paired" \
  "ratios fitleaf / qpdf, peak resident memory (largest of the repetitions)."
echo
awk -F'\t' '
  function median(list, count,   sorted, i, j, value) {
    for (i = 1; i <= count; ++i) sorted[i] = list[i]
    for (i = 2; i <= count; ++i) {
      value = sorted[i]
      for (j = i - 1; j >= 1 && sorted[j] > value; --j) sorted[j + 1] = sorted[j]
      sorted[j + 1] = value
    }
    return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
  }
  {
    if (!($1 in seen)) { seen[$1] = 1; order[++labels] = $1 }
    key = $1 SUBSEP $2
    kinds[$2] = 1
    n = ++count[key]
    wall[key, n] = $4
    if ($5 > peak[key]) peak[key] = $5
    if (!(key in low) || $4 < low[key]) low[key] = $4
    if ($4 > high[key]) high[key] = $4
    pair[$1, $3, $2] = $4
  }
  END {
    single = ("fitleaf-1" in kinds)
    print "| input | fitleaf s | qpdf s | fitleaf / qpdf | fitleaf MiB | qpdf MiB |" \
      (single ? " fitleaf on 1 processor s |" : "")
    print "|---|---:|---:|---:|---:|---:|" (single ? "---:|" : "")
    for (l = 1; l <= labels; ++l) {
      label = order[l]
      for (k = 1; k <= 3; ++k) {
        kind = k == 1 ? "fitleaf" : k == 2 ? "qpdf" : "fitleaf-1"
        if (!((label SUBSEP kind) in count)) continue
        key = label SUBSEP kind
        for (i = 1; i <= count[key]; ++i) list[i] = wall[key, i]
        text[kind] = sprintf("%.2f (%.2f to %.2f)", median(list, count[key]), low[key], high[key])
      }
      ratios = 0
      for (r = 1; (label, r, "fitleaf") in pair; ++r) {
        ratio[++ratios] = pair[label, r, "fitleaf"] / pair[label, r, "qpdf"]
      }
      printf "| %s | %s | %s | %.2f | %.1f | %.1f |%s\n", label, text["fitleaf"], text["qpdf"],
        median(ratio, ratios), peak[label SUBSEP "fitleaf"] / 1024, peak[label SUBSEP "qpdf"] / 1024,
        single ? " " text["fitleaf-1"] " |" : ""
    }
  }' "$results"
