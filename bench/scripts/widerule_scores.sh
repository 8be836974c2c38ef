#!/usr/bin/env bash
# widerule on real scores beside the limit, on one processor. The scores come
# from four writers: LilyPond (the interoperability corpus's .ly files),
# Ghostscript (its .ps files through ps2pdf), pdfTeX (staffpaper.tex) and
# MuseScore 3 (a piano piece written as MusicXML by piano_piece.awk, rendered
# headless). They are joined by qpdf, copied until the file has at least
# --pages pages, and brought into the profile by fitleaf. widerule runs with
# "/w1 /k", which rewrites every page; the limit is `limit_work widen` on the
# same file: zlib's inflate of every content stream and its level-9 deflate
# of the new data (taken from takeleaf's page data files of widerule's own
# output, so that no edit is timed). Both run pinned with taskset, in turn,
# each output removed before its run; the times are processor seconds (user
# plus system, /usr/bin/time). With --callgrind, one run of each under
# valgrind gives the instructions, which the load of the machine does not
# change. Prints a Markdown table.
#
#   bench/scripts/widerule_scores.sh [--pages N] [--repetitions N]
#       [--processor P] [--programs DIR] [--callgrind]
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/../.." && pwd)
bench_dir="$root_dir/bench"
corpus="$root_dir/tests/interop/corpus"
pages=500
repetitions=5
processor=0
programs=""
callgrind=no
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --processor) processor=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --callgrind) callgrind=yes; shift ;;
    --help | -h) sed -n 2,18p "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

source "$bench_dir/scripts/build.sh"
build_bench_tools
# The writers of the scores, and valgrind for --callgrind.
needed=()
for tool in lilypond:lilypond ps2pdf:ghostscript groff:groff pdftex:texlive-binaries \
  musescore3:musescore3 taskset:util-linux; do
  command -v "${tool%%:*}" >/dev/null || needed+=("${tool#*:}")
done
[ "$callgrind" = no ] || command -v valgrind >/dev/null || needed+=(valgrind)
if [ ${#needed[@]} -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${needed[@]}" >/dev/null
fi
if [ -z "$programs" ]; then
  programs="$root_dir/build-bench-programs"
  build_bench_programs "$programs" widerule fitleaf takeleaf
fi
programs=$(cd "$programs" && pwd)
program_path() {
  if [ -x "$programs/tools/$1/$1" ]; then echo "$programs/tools/$1/$1"; else echo "$programs/tools/$1"; fi
}
widerule=$(program_path widerule)
fitleaf=$(program_path fitleaf)
takeleaf=$(program_path takeleaf)

work="$root_dir/build-bench/data/scores"
sources="$work/sources"
rm -rf "$work"
mkdir -p "$sources" "$work/wide" "$work/out"
(
  cd "$sources"
  lilypond -s "$corpus"/{chorale,sonatina,songbook,quartet}.ly
  for score in drawings booklet; do ps2pdf "$corpus/$score.ps" "$score.pdf"; done
  pdftex -ini -interaction=nonstopmode -halt-on-error "$corpus/staffpaper.tex" >/dev/null
  awk -v measures=300 -f "$bench_dir/scripts/piano_piece.awk" >piano.musicxml
  QT_QPA_PLATFORM=offscreen musescore3 -o piano.pdf piano.musicxml >/dev/null 2>&1
)
one_set=(chorale sonatina songbook quartet drawings booklet staffpaper piano)
set_pages=0
for score in "${one_set[@]}"; do set_pages=$((set_pages + $(qpdf --show-npages "$sources/$score.pdf"))); done
joined=()
for _ in $(seq 1 $(((pages + set_pages - 1) / set_pages))); do
  for score in "${one_set[@]}"; do joined+=("$sources/$score.pdf"); done
done
qpdf --empty --object-streams=disable --pages "${joined[@]}" -- "$work/joined.pdf"
input="$work/in.pdf"
"$fitleaf" "$work/joined.pdf" "$input" >"$work/fitleaf.log"
qpdf --show-pages "$input" | awk '/^page / { page = $2 + 0 } /^    [0-9]+ 0 R/ { print page, $1 }' \
  >"$input.pages"
"$widerule" /w1 /k "$input" "$work/wide/wide.pdf" >"$work/wide/widerule.log"
(cd "$work/wide" && "$takeleaf" wide.pdf >takeleaf.log)
limit="$root_dir/build-bench/limit_work"

pinned=(taskset -c "$processor")
program_output="$work/out/widerule.pdf"
limit_output="$work/out/limit.pdf"
# timed KIND COMMAND...: one run; prints "KIND processor-seconds".
timed() {
  local kind=$1
  shift
  /usr/bin/time -f "%U %S" -o "$work/out/time.txt" "$@" >"$work/out/$kind.log" 2>&1
  echo "$kind $(awk '{ printf "%.3f", $1 + $2 }' "$work/out/time.txt")"
}
runs="$work/out/runs.txt"
: >"$runs"
for repetition in $(seq 1 "$repetitions"); do
  rm -f "$program_output" "$limit_output"
  if [ $((repetition % 2)) -eq 0 ]; then
    timed limit "${pinned[@]}" "$limit" widen "$input" "$limit_output" "$work/wide/wide.pdf" >>"$runs"
  fi
  timed program "${pinned[@]}" "$widerule" /w1 /k "$input" "$program_output" >>"$runs"
  if [ $((repetition % 2)) -eq 1 ]; then
    timed limit "${pinned[@]}" "$limit" widen "$input" "$limit_output" "$work/wide/wide.pdf" >>"$runs"
  fi
  cmp -s "$program_output" "$limit_output" && echo "same yes" >>"$runs" || echo "same no" >>"$runs"
done
instructions=""
if [ "$callgrind" = yes ]; then
  count() {
    rm -f "$program_output" "$limit_output" "$work/out/callgrind.out"
    valgrind --tool=callgrind --callgrind-out-file="$work/out/callgrind.out" "$@" >/dev/null 2>&1
    awk '/^summary:/ { print $2 }' "$work/out/callgrind.out"
  }
  instructions="$(count "$widerule" /w1 /k "$input" "$program_output") $(count "$limit" widen "$input" "$limit_output" "$work/wide/wide.pdf")"
fi
rm -f "$program_output" "$limit_output"

awk -v processor="$processor" -v pages="$(qpdf --show-npages "$input")" \
  -v bytes="$(stat -c %s "$input")" -v instructions="$instructions" '
  function join(list, n,    text, i) { text = list[1]; for (i = 2; i <= n; ++i) text = text ", " list[i]; return text }
  function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  $1 == "same" { same = same == "no" ? "no" : $2; next }
  { n = ++count[$1]; seconds[$1, n] = $2 }
  END {
    r = count["program"]
    for (i = 1; i <= r; ++i) {
      program[i] = seconds["program", i]; limit[i] = seconds["limit", i]
      ratio[i] = sprintf("%.3f", program[i] / limit[i])
    }
    printf "Real scores (LilyPond, Ghostscript, pdfTeX, MuseScore 3): %d pages, %.1f MB, one processor (taskset -c %s), processor seconds.\n\n", pages, bytes / 1e6, processor
    print "| run | seconds | ratio to the limit | output the same |"
    print "|---|---|---|---|"
    printf "| `widerule /w1 /k` (every page rewritten) | %s | %s (median %.3f) | %s |\n", join(program, r), join(ratio, r), median(ratio, r), same
    printf "| `limit_work widen` | %s | 1 | |\n", join(limit, r)
    if (instructions != "") {
      split(instructions, counts, " ")
      printf "\nInstructions (callgrind): widerule %.0f, the limit %.0f: %.3f.\n", counts[1], counts[2], counts[1] / counts[2]
    }
    printf "\nTarget, within 1.05 times the limit: %s (median %.3f).\n", median(ratio, r) <= 1.05 ? "met" : "**missed**", median(ratio, r)
  }
' "$runs"
