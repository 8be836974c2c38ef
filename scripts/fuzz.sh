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
for target in "$build_dir"/fuzz_*; do
  name=$(basename "$target")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  # The committed seeds stay untouched; new inputs go to a scratch folder.
  if [ "$minutes" -gt 0 ]; then
    "$target" -max_total_time=$((minutes * 60)) -max_len=65536 -timeout=10 -artifact_prefix="$work/" "$work" "$corpus"
  else
    "$target" -seed=1 -runs="$runs" -max_len=65536 -timeout=10 -artifact_prefix="$work/" "$work" "$corpus" 2>&1 | tail -n 3
  fi
  rm -rf "$work"
done
