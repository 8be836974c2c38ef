#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where missing.
set -euo pipefail

# Usage: install-deps.sh [demo | web | bench | bench-profile | writers].
# "demo" installs only what building the programs and checking their output
# needs; "web" what building the page and its browser tests need
# (scripts/web.sh); "bench" what the benchmarks need (the build tools and
# zlib, qpdf for the comparison, GNU time for peak memory); "bench-profile"
# that and valgrind (bench/scripts/profile.sh and counts.sh); "writers" the
# writers that make the kept files of the interoperability corpus again
# (tests/interop/corpus/writers/regenerate.sh); without any, everything the
# tests use.
web_packages=(cmake ninja-build g++ zlib1g-dev qpdf clang-14 lld-14 llvm-14 wasi-libc
  libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 dpkg-dev chromium)
# The machine's own Node.js may come from elsewhere and bring its own npm;
# Debian's otherwise.
node_packages=()
command -v npm >/dev/null 2>&1 || node_packages=(nodejs npm)
packages=(cmake ninja-build g++ make zlib1g-dev libgtest-dev qpdf poppler-utils clang libclang-rt-14-dev pkg-config lilypond ghostscript groff texlive-binaries mupdf-tools g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 dpkg-dev file lintian clang-format "${web_packages[@]}" "${node_packages[@]}")
case "${1:-}" in
  demo) packages=(cmake ninja-build g++ make zlib1g-dev qpdf) ;;
  web) packages=("${web_packages[@]}" "${node_packages[@]}") ;;
  bench) packages=(cmake ninja-build g++ zlib1g-dev qpdf time) ;;
  bench-profile) packages=(cmake ninja-build g++ zlib1g-dev qpdf time valgrind) ;;
  writers)
    # jsPDF and Verovio come from npm.
    packages=(libreoffice-writer-nogui libreoffice-draw-nogui chromium musescore3 abcm2ps librsvg2-bin r-base-core imagemagick python3-pypdf fonts-dejavu-core ghostscript poppler-utils "${node_packages[@]}")
    ;;
  "") ;;
  *) echo "usage: install-deps.sh [demo | web | bench | bench-profile | writers]" >&2; exit 2 ;;
esac
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# The page's zlib is built from Debian's source of the installed zlib1g
# (scripts/web.sh runs apt-get source), so apt needs the source entries of
# the mirror the machine already uses.
add_source_entries() {
  local folder=/etc/apt/sources.list.d
  local one_line deb822
  one_line=$(cat /etc/apt/sources.list "$folder"/*.list 2>/dev/null || true)
  deb822=$(cat "$folder"/*.sources 2>/dev/null || true)
  if grep -q '^deb-src' <<<"$one_line" || grep -q '^Types:.*deb-src' <<<"$deb822"; then
    return 0
  fi
  # Each entry of the machine's own lists again, for sources, with the same
  # options (keys, suites, components).
  one_line=$(sed -n 's/^deb \(.*\)/deb-src \1/p' <<<"$one_line")
  deb822=$(sed 's/^Types:.*/Types: deb-src/' <<<"$deb822")
  if [ -n "$one_line" ]; then
    printf '%s\n' "$one_line" | "${sudo_cmd[@]}" tee "$folder/quire-sources.list" >/dev/null
  fi
  if [ -n "$deb822" ]; then
    printf '%s\n' "$deb822" | "${sudo_cmd[@]}" tee "$folder/quire-sources.sources" >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
}
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
if [ "${1:-}" = "" ] || [ "${1:-}" = "web" ]; then
  add_source_entries
  # The page's npm packages, at the versions web/package-lock.json pins.
  web=$(dirname "$0")/../web
  if ! cmp -s "$web/package-lock.json" "$web/node_modules/.quire-installed-lock" 2>/dev/null; then
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$web/package-lock.json" "$web/node_modules/.quire-installed-lock"
  fi
fi
