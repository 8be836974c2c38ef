#!/usr/bin/env bash
# One line describing the machine and the software versions of a run.
set -euo pipefail
cpu=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
memory=$(free -g | awk '/^Mem:/ {print $2}')
system=$(. /etc/os-release && echo "$PRETTY_NAME")
zlib=$(dpkg-query -W -f='${Version}' zlib1g 2>/dev/null || echo unknown)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, ${memory} GiB RAM; $system, Linux $(uname -r);" \
  "zlib $zlib, $(qpdf --version | head -n 1), $(g++ --version | head -n 1); $(date -u '+%Y-%m-%d %H:%M UTC')."
