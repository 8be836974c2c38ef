#!/usr/bin/env bash
# The Windows build's files, read with objdump: quirelib.dll exports exactly
# the functions named in the library's version script (the names the Linux
# library exports), by name, under its own name; the programs (those of the
# program list, tools/programs.txt, when none are named) are console
# programs; and no file needs a DLL that a bare Windows lacks (the C++
# runtime, the threads library and zlib are linked in).
#   pe_files_test.sh <mingw objdump> <folder of the .exe files and quirelib.dll> <version script> [program...]
set -euo pipefail
objdump=$1
folder=$2
map=$3
shift 3
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  mapfile -t programs < <(bash "$(dirname "$0")/../../scripts/programs.sh")
fi
fail() {
  echo "FAIL: $*"
  exit 1
}
dll=$folder/quirelib.dll
[ -f "$dll" ] || fail "no $dll"
headers=$("$objdump" -p "$dll")

# The export table: the DLL's name, then one name per exported function.
dll_name=$(awk '$1 == "Name" && NF == 3 {print $3; exit}' <<<"$headers")
[ "$dll_name" = quirelib.dll ] || fail "the export table names the DLL [$dll_name]"
exported=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  awk '/^[[:space:]]*\[ *[0-9]+\]/ {print $NF}' | sort)
expected=$(grep -oE '^[[:space:]]+[a-z_0-9]+;' "$map" | tr -d ' ;' | sort)
if [ "$exported" != "$expected" ]; then
  diff <(echo "$exported") <(echo "$expected") || true
  fail "the DLL's exports differ from the version script"
fi
count=$(wc -l <<<"$exported")
[ "$count" -eq 120 ] || fail "$count functions exported instead of 120"
# Every exported address is named: no export by ordinal only.
addresses=$(awk '/^[[:space:]]*Export Address Table[[:space:]]/ {print $NF; exit}' <<<"$headers")
[ $((16#$addresses)) -eq "$count" ] || fail "$((16#$addresses)) export addresses for $count names"

# Imports: only DLLs that come with Windows, and quirelib.dll for the programs.
check_imports() {
  local file=$1 allowed=$2
  local dlls
  dlls=$("$objdump" -p "$file" | awk '/DLL Name:/ {print $3}' | sort -u)
  [ -n "$dlls" ] || fail "no imports read from $file"
  while read -r name; do
    grep -qixF "$name" <<<"$allowed" || fail "$(basename "$file") needs $name"
  done <<<"$dlls"
}
check_imports "$dll" $'KERNEL32.dll\nmsvcrt.dll'
for program in "${programs[@]}"; do
  exe=$folder/$program.exe
  [ -f "$exe" ] || fail "no $exe"
  exe_headers=$("$objdump" -p "$exe")
  grep -qE '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$exe_headers" ||
    fail "$program.exe is not a console program"
  check_imports "$exe" $'KERNEL32.dll\nmsvcrt.dll\nquirelib.dll'
  grep -q 'DLL Name: quirelib.dll' <<<"$exe_headers" || fail "$program.exe does not use quirelib.dll"
done
echo "quirelib.dll exports the $count functions; the programs need only Windows' own DLLs and quirelib.dll"
