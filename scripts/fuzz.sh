#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them.
#   scripts/fuzz.sh            deterministic short run (fixed seed and run count)
#   scripts/fuzz.sh --minutes N   a longer campaign of N minutes per target
set -euo pipefail
cd "$(dirname "$0")/.."

runs=16000
minutes=0
if [ "${1:-}" = "--minutes" ]; then
  minutes=${2:?number of minutes}
fi

build_dir=build/fuzz
cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Each target's whole output is kept in $log_dir/<target>.log; the console
# shows its last lines, and all of it when the target fails. A failing
# target's input is kept in $log_dir/<target>-artifacts/.
log_dir=$build_dir/logs
rm -rf "$log_dir"
mkdir -p "$log_dir"
failed=()
for target in "$build_dir"/fuzz_*; do
  name=$(basename "$target")
  corpus=fuzz/corpus/${name#fuzz_}
  log=$log_dir/$name.log
  artifacts=$log_dir/$name-artifacts
  mkdir -p "$artifacts"
  work=$(mktemp -d)
  # The committed seeds stay untouched; new inputs go to a scratch folder.
  if [ "$minutes" -gt 0 ]; then
    limits=(-max_total_time=$((minutes * 60)))
  else
    limits=(-seed=1 -runs="$runs")
  fi
  status=0
  "$target" "${limits[@]}" -max_len=65536 -timeout=10 -artifact_prefix="$artifacts/" "$work" \
    "$corpus" >"$log" 2>&1 || status=$?
  rm -rf "$work"
  rmdir "$artifacts" 2>/dev/null || true
  echo "== $name (exit status $status; whole log: $log)"
  if [ "$status" -eq 0 ]; then
    tail -n 3 "$log"
  else
    cat "$log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (logs and inputs in $log_dir)" >&2
  exit 1
fi
