#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where missing.
set -euo pipefail

# Usage: install-deps.sh [demo|writers]. "demo" installs only what building the
# programs and checking their output needs; "writers" the writers that make
# the kept files of the interoperability corpus again
# (tests/interop/corpus/writers/regenerate.sh); without it, everything the
# tests use.
packages=(cmake ninja-build g++ make zlib1g-dev libgtest-dev qpdf poppler-utils clang libclang-rt-14-dev pkg-config lilypond ghostscript groff texlive-binaries mupdf-tools g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 dpkg-dev file lintian clang-format)
if [ "${1:-}" = "demo" ]; then
  packages=(cmake ninja-build g++ make zlib1g-dev qpdf)
elif [ "${1:-}" = "writers" ]; then
  packages=(libreoffice-writer-nogui libreoffice-draw-nogui chromium musescore3 abcm2ps librsvg2-bin r-base-core imagemagick python3-pypdf fonts-dejavu-core ghostscript poppler-utils)
  # jsPDF and Verovio come from npm; a Node.js that brings its own npm keeps it.
  if ! command -v npm >/dev/null; then packages+=(nodejs npm); fi
fi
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
