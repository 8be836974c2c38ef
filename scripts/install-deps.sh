#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where missing.
set -euo pipefail

# Usage: install-deps.sh [demo | bench | bench-profile | writers]. Without an
# argument it installs everything the tests use; "demo" only what building the
# programs and checking their output needs; "bench" what the benchmarks need
# (the build tools and zlib, qpdf for the comparison, GNU time for peak
# memory); "bench-profile" that and valgrind (bench/scripts/profile.sh and
# counts.sh); "writers" the writers that make the kept files of the
# interoperability corpus again (tests/interop/corpus/writers/regenerate.sh).
case "${1:-}" in
  "") packages=(cmake ninja-build g++ make zlib1g-dev libgtest-dev qpdf poppler-utils clang libclang-rt-14-dev pkg-config lilypond ghostscript groff texlive-binaries mupdf-tools g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 dpkg-dev file lintian clang-format) ;;
  demo) packages=(cmake ninja-build g++ make zlib1g-dev qpdf) ;;
  bench) packages=(cmake ninja-build g++ zlib1g-dev qpdf time) ;;
  bench-profile) packages=(cmake ninja-build g++ zlib1g-dev qpdf time valgrind) ;;
  writers)
    packages=(libreoffice-writer-nogui libreoffice-draw-nogui chromium musescore3 abcm2ps librsvg2-bin r-base-core imagemagick python3-pypdf fonts-dejavu-core ghostscript poppler-utils)
    # jsPDF and Verovio come from npm; a Node.js that brings its own npm keeps it.
    if ! command -v npm >/dev/null; then packages+=(nodejs npm); fi
    ;;
  *) echo "usage: install-deps.sh [demo | bench | bench-profile | writers]" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock: wait for it rather than fail.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900)
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
