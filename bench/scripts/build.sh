# Sourced by the benchmark scripts, after they set root_dir and bench_dir.
#   build_bench_tools              installs what is missing, builds the
#                                  generator and the limit program; sets
#                                  generator and limit
#   build_bench_programs DIR [T..] builds the programs (Release, without
#                                  tests) in DIR, only the targets T if given

build_bench_tools() {
  bash "$root_dir/scripts/install-deps.sh" bench
  cmake -S "$bench_dir" -B "$root_dir/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root_dir/build-bench" >/dev/null
  generator="$root_dir/build-bench/make_score_pdf"
  limit="$root_dir/build-bench/limit_work"
}

build_bench_programs() {
  local directory=$1
  shift
  cmake -S "$root_dir" -B "$directory" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUIRE_BUILD_TESTS=OFF >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$directory" -j "$(nproc)" --target "$@" >/dev/null
  else
    cmake --build "$directory" -j "$(nproc)" >/dev/null
  fi
}
