#!/usr/bin/env bash
# Fails, naming the files and lines, when a tracked C or C++ source differs
# from what clang-format makes of it under the repository's .clang-format.
# Usage: check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find lib tools tests fuzz bench examples -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi

if clang-format --dry-run -Werror "${files[@]}"; then
  echo "${#files[@]} files formatted as .clang-format asks"
  exit 0
fi
echo "Run clang-format -i on the files above."
exit 1
