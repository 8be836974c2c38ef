#!/usr/bin/env bash
# Builds everything and runs every test, from a clean clone on a fresh machine:
#   1. the release build of the library and programs, with the installation,
#      package and look-ahead tests;
#   2. the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. allocation failure injection runs in a test-only build of the library;
#   4. each fuzz target, deterministically (fixed seed and run count);
#   5. the look-ahead tests under ThreadSanitizer;
#   6. the Windows cross build, its end-to-end tests under wine;
#   7. the page (the programs built for WebAssembly) in headless Chromium,
#      against the release programs, on the corpus the sanitizer build made.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The programs of the program list (tools/programs.txt); those with the
# one-pass rewriter have the look-ahead.
mapfile -t programs < <(scripts/programs.sh)
mapfile -t look_ahead_programs < <(scripts/programs.sh --part rewrite)

# The whole suite runs in the sanitizer build; the release build, which is what
# gets installed and packaged, runs the installation and package tests, and
# the look-ahead tests, whose address-space limit the sanitizers cannot run under.
echo "== release build, installation, package and look-ahead tests"
cmake --preset release
cmake --build --preset release -j "$jobs" --target quirelib "${programs[@]}" test_parallel
ctest --preset release -j "$jobs" -L "install|package|exports|parallel"

echo "== sanitizer build and the whole test suite"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" -LE "install|package"

echo "== allocation failure injection"
cmake -S . -B build/inject -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRE_ALLOCATION_FAILURE_INJECTION=ON
cmake --build build/inject -j "$jobs" --target test_injection test_foundation test_write "${programs[@]}"
ctest --test-dir build/inject --output-on-failure -j "$jobs" -L "injection|foundation|write"

echo "== thread sanitizer: the look-ahead workers"
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target test_parallel "${look_ahead_programs[@]}" fitleaf
ctest --preset tsan -j "$jobs" -L parallel

echo "== fuzzing (deterministic)"
scripts/fuzz.sh

echo "== Windows cross build and tests under wine"
scripts/windows.sh

echo "== the page in headless Chromium"
scripts/web.sh
QUIRE_CORPUS=build/asan/interop-corpus node --test web/tests/
