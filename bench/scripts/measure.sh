# shellcheck shell=bash disable=SC2154
# Timing of one command, sourced by run.sh. Each call appends one line to
# $results: label, pages, case, kind, repetition, wall seconds, user seconds,
# system seconds, peak resident memory in KiB, exit status.

# measure LABEL PAGES CASE KIND REPETITION LOG -- COMMAND...
measure() {
  local label=$1 pages=$2 case_name=$3 kind=$4 repetition=$5 log=$6
  shift 7
  local time_file="$work/time.txt"
  local start end status=0
  start=$(date +%s%N)
  /usr/bin/time -v -o "$time_file" "$@" >"$log" 2>&1 || status=$?
  end=$(date +%s%N)
  local rss user system
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$time_file")
  user=$(awk -F': ' '/User time/ {print $2}' "$time_file")
  system=$(awk -F': ' '/System time/ {print $2}' "$time_file")
  local wall_ms=$(((end - start) / 1000000))
  printf '%s\t%s\t%s\t%s\t%s\t%d.%03d\t%s\t%s\t%s\t%s\n' "$label" "$pages" "$case_name" "$kind" \
    "$repetition" $((wall_ms / 1000)) $((wall_ms % 1000)) "${user:-0}" "${system:-0}" \
    "${rss:-0}" "$status" >>"$results"
  printf '  %-18s %-8s rep %s: %4d.%03d s, %6s KiB%s\n' "$case_name" "$kind" "$repetition" \
    $((wall_ms / 1000)) $((wall_ms % 1000)) "${rss:-0}" \
    "$([ "$status" -eq 0 ] || echo ", exit status $status")"
}
