#!/usr/bin/env bash
# Sums up what the last run of each interoperability test covered, from the
# figures the tests leave in the build directory:
#   tests/interop/summarise-figures.sh [build directory, default build/release]
set -euo pipefail
figures="${1:-build/release}/interop-figures"
if [ ! -d "$figures" ]; then
  echo "no figures in $figures: run the tests first (ctest -L interop)" >&2
  exit 1
fi
cat "$figures"/*.txt | awk '
  {
    for (i = 1; i <= NF; ++i) { split($i, pair, "="); field[pair[1]] = pair[2] }
    ++tests; ++outcome[field["result"]]
    objects += field["objects_compared"]; rendered += field["pages_rendered"]
    runs += field["program_runs"]
    if (field["file"] != "" && !(field["file"] in seen)) {
      seen[field["file"]] = 1; ++files; pages += field["pages"]
      split(field["file"], kind, "/"); ++files_of[kind[1]]; pages_of[kind[1]] += field["pages"]
    }
  }
  END {
    printf "tests: %d (%d passed, %d skipped, %d failed)\n", tests, outcome["passed"], \
      outcome["skipped"], outcome["failed"]
    printf "corpus files: %d with %d pages", files, pages
    printf " (originals %d with %d pages, profile %d with %d pages, derived %d with %d pages,", \
      files_of["original"], pages_of["original"], files_of["profile"], pages_of["profile"], \
      files_of["derived"], pages_of["derived"]
    printf " today'"'"'s forms %d with %d pages, generated %d with %d pages, kept %d with %d pages,", \
      files_of["today"], pages_of["today"], files_of["generated"], pages_of["generated"], \
      files_of["kept"], pages_of["kept"]
    printf " fitted %d with %d pages)\n", files_of["fitted"], pages_of["fitted"]
    printf "program runs: %d\nobjects compared: %d\npages rendered: %d\n", runs, objects, rendered
  }'
