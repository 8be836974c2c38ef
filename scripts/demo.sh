#!/usr/bin/env bash
# The suite's main job, shown on the sample score in examples/. The sample is
# copied to a scratch folder and every program runs there, so the shipped files
# never change. Installs missing packages and builds the programs first.
set -euo pipefail
cd "$(dirname "$0")/.."
repository=$(pwd)

scripts/install-deps.sh demo

jobs=$(nproc 2>/dev/null || echo 2)
build_dir=build/demo
programs=()
for program in putleaf takeleaf thinrule seekswap fitleaf; do
  if compgen -G "tools/$program/*.cpp" >/dev/null; then
    programs+=("$program")
  fi
done
echo "Building ${programs[*]} in $build_dir ..."
build_log=$(mktemp)
if ! { cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRE_BUILD_TESTS=OFF && cmake --build "$build_dir" -j "$jobs" --target "${programs[@]}"; } \
  >"$build_log" 2>&1; then
  cat "$build_log"
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
bin="$repository/$build_dir/tools"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quire-demo.XXXXXX")
cp examples/score.pdf examples/score[0-9]*.dat examples/score_today.pdf "$scratch"/
cd "$scratch"

is_built() { [ -x "$bin/$1" ]; }
heading() { printf '\n==== %s\n' "$*"; }
# Shows the command line, then runs the program from the build.
run() {
  local program=$1
  shift
  local shown=$program argument
  for argument in "$@"; do
    case $argument in
      *" "*) shown+=" \"$argument\"" ;;
      *) shown+=" $argument" ;;
    esac
  done
  printf '\n$ %s\n' "$shown"
  "$bin/$program" "$@"
}
bytes() { wc -c <"$1" | tr -d ' '; }

heading "putleaf: put the engraver's corrected page data (score1.dat ...) into the score"
run putleaf score.pdf corrected.pdf

if is_built takeleaf; then
  heading "The round trip: takeleaf extracts the page data, putleaf deflates it again"
  mkdir round-trip
  cp score.pdf round-trip/
  (
    cd round-trip
    run takeleaf score.pdf
    run putleaf score.pdf smaller.pdf
    printf '\nscore.pdf:   %s bytes\nsmaller.pdf: %s bytes\n' "$(bytes score.pdf)" \
      "$(bytes smaller.pdf)"
  )
fi

if is_built thinrule; then
  heading "thinrule: give the thin line of the final barline its width (0.378 by default)"
  run thinrule score.pdf thinrule.pdf
fi

if is_built seekswap; then
  heading "seekswap: thicken the staff lines from 0.12 to 0.24"
  run seekswap "/fs0.12 w" "/rs0.24 w" score.pdf thicker.pdf
fi

if is_built fitleaf && is_built thinrule; then
  heading "fitleaf: bring a score written in today's form into the form the programs read"
  run fitleaf score_today.pdf score_fit.pdf
  run thinrule score_fit.pdf score_fit_thinrule.pdf
fi

heading "Results in $scratch"
for file in *.pdf round-trip/*.pdf; do
  [ -e "$file" ] || continue
  verdict=""
  if command -v qpdf >/dev/null; then
    if qpdf --check "$file" >/dev/null 2>&1; then
      verdict="qpdf --check: fine"
    else
      verdict="qpdf --check: PROBLEMS"
    fi
  fi
  printf '%-24s %8s bytes  %s\n' "$file" "$(bytes "$file")" "$verdict"
done
