#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and tests them under wine:
#   scripts/windows.sh [folder]        (default: build/windows)
# <folder>/cross is the cross build: quirelib.dll and the console programs
# of the program list in <folder>/cross/tools. <folder>/tests is a Linux
# build of the end-to-end suites that runs those programs under wine (through
# the wrappers of tests/windows), with the checks of the DLL's exports and of
# the console behaviour. Where wine cannot run, the cross build and the DLL
# check still run, and the script says why the rest does not.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

folder=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

echo "== Windows cross build (mingw-w64)"
toolchain=()
[ -f "$folder/cross/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B "$folder/cross" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRE_BUILD_TESTS=OFF
cmake --build "$folder/cross" -j "$jobs"
cross=$(cd "$folder/cross" && pwd)

# wine needs a prefix of its own and must be able to start a program.
export WINEDEBUG=-all
export WINEPREFIX=$PWD/$folder/tests/tests/windows/wineprefix
mkdir -p "$(dirname "$WINEPREFIX")"
if ! command -v wine >/dev/null; then
  wine_problem="wine is not installed"
else
  # A wine prefix of the build's own, made on the first run.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 wineboot --init </dev/null >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # One wine server, kept for the whole run rather than started again and
  # again by the tests, and stopped at the end.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  if ! timeout 300 wine "$cross/tools/thinrule.exe" '/?' </dev/null >"$folder/wine_check.txt" 2>&1; then
    wine_problem="wine does not run thinrule.exe: $(tail -n 3 "$folder/wine_check.txt")"
  else
    wine_problem=""
  fi
fi
if [ -n "$wine_problem" ]; then
  echo "== $wine_problem; checking the Windows files only"
  bash tests/windows/pe_files_test.sh x86_64-w64-mingw32-objdump "$cross/tools" lib/quirelib.map
  exit 0
fi

echo "== end-to-end tests of the Windows programs under wine"
# The suites of the programs of the program list (tools/programs.txt).
mapfile -t programs < <(scripts/programs.sh)
program_suites=("${programs[@]/#/test_}")
program_labels=$(IFS='|'; echo "${programs[*]}")
cmake -S . -B "$folder/tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRE_WINDOWS_BUILD_DIR="$cross"
cmake --build "$folder/tests" -j "$jobs" \
  --target test_frontend "${program_suites[@]}"
# Every test that skipped_under_wine.txt names must still exist.
known_tests=$(ctest --test-dir "$folder/tests" -N -L "^(frontend|$program_labels)\$")
grep -v '^#' tests/windows/skipped_under_wine.txt | awk 'NF {print $1}' | while read -r name; do
  grep -qF ": $name (Disabled)" <<<"$known_tests" ||
    { echo "skipped_under_wine.txt names [$name], which is no disabled test"; exit 1; }
done
ctest --test-dir "$folder/tests" -j "$jobs" --output-on-failure \
  -L "^(frontend|$program_labels|windows)\$"
