#!/usr/bin/env bash
# Installs the Debian packages the benchmarks need, where missing: the build
# tools and zlib, qpdf (the comparison) and GNU time (peak memory).
# valgrind is only needed by profile.sh and is installed with --profile.
set -euo pipefail

packages=(cmake ninja-build g++ zlib1g-dev qpdf time)
if [ "${1:-}" = "--profile" ]; then
  packages+=(valgrind)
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
