#!/usr/bin/env bash
# The page beside the native programs: fitleaf and widerule /w.4 /k on
# generated scores of 200 and 1,000 pages, in headless Chromium (the page of
# build/web/, window.quire.run) and natively pinned to one processor; the
# page's peak memory beyond its own base; the size of quire.html. Checks the
# outputs are the same bytes. Prints the table of bench/README.md.
#   bench/web.sh [REPETITIONS]
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$bench_dir/.." && pwd)
repetitions=${1:-3}
source "$bench_dir/scripts/build.sh"
build_bench_tools
build_bench_programs "$root_dir/build-bench-programs" fitleaf widerule
"$root_dir/scripts/web.sh" >/dev/null
page="$root_dir/build/web/quire.html"
work="$root_dir/build-bench/web"

# median of the numbers on standard input
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "| input | program | native, 1 processor (s) | page (s) | page / native | peak beyond base (MiB) | file (MiB) | same bytes |"
echo "|---|---|---|---|---|---|---|---|"
for pages in 200 1000; do
  dir="$work/pages-$pages"
  mkdir -p "$dir"
  [ -f "$dir/in.pdf" ] || "$generator" --pages "$pages" --other-bytes 0 "$dir/in.pdf" >/dev/null
  for run in "fitleaf" "widerule /w.4 /k"; do
    read -r -a command <<<"$run"
    native_times=() page_times=() peaks=()
    for _ in $(seq 1 "$repetitions"); do
      rm -f "$dir/native-out.pdf"
      start=$(date +%s%N)
      taskset -c 0 "$root_dir/build-bench-programs/tools/${command[0]}" "${command[@]:1}" \
        "$dir/in.pdf" "$dir/native-out.pdf" >/dev/null
      end=$(date +%s%N)
      native_times+=("$(awk -v n=$((end - start)) 'BEGIN {printf "%.2f", n / 1e9}')")
      read -r seconds peak _ < <(node "$bench_dir/web_measure.mjs" "$page" "$dir/in.pdf" "${command[@]}")
      page_times+=("$seconds")
      peaks+=("$peak")
    done
    native=$(printf '%s\n' "${native_times[@]}" | median)
    in_page=$(printf '%s\n' "${page_times[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | median)
    same=no
    cmp -s "$dir/native-out.pdf" "$dir/web-out.pdf" && same=yes
    size=$(stat -c %s "$dir/in.pdf")
    awk -v p="$pages" -v r="$run" -v n="$native" -v w="$in_page" -v k="$peak" -v s="$size" -v same="$same" \
      'BEGIN {printf "| %d pages | %s | %.2f | %.2f | %.2f | %.1f (%.1f× the file) | %.1f | %s |\n", p, r, n, w, w / n, k / 1024, k * 1024 / s, s / 1048576, same}'
  done
done
html=$(stat -c %s "$page")
packed=$(gzip -9c "$page" | wc -c)
echo
echo "quire.html: $(awk -v b="$html" 'BEGIN {printf "%.2f", b / 1048576}') MiB, $(awk -v b="$packed" 'BEGIN {printf "%.2f", b / 1048576}') MiB compressed with gzip -9."
