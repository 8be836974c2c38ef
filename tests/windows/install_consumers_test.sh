#!/usr/bin/env bash
# Installs the Windows build into a temporary prefix, cross-builds the two
# small consumers of tests/install (one C, one C++) against the installed
# quirelib.dll, once through pkg-config and once through find_package, runs
# them under wine on a sample PDF: both routes print the same, and the size of
# the first page's data is that of the data file the installed takeleaf.exe
# writes.
#   install_consumers_test.sh <cross build dir> <toolchain file> <consumer sources> <sample pdf>
set -euo pipefail
cross=$1
toolchain=$2
sources=$3
sample=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "FAIL: $*"
  exit 1
}
export WINEDEBUG=-all
# wine's background processes inherit the standard streams of the program
# that starts them: give them files, not the test's pipes, or the test would
# wait for them to end.
wine() { command wine "$@" </dev/null 2>>"$work/wine_errors.txt"; }

cmake --install "$cross" --prefix "$prefix" >/dev/null
for file in bin/quirelib.dll lib/libquirelib.dll.a include/quire/quirelib.h lib/pkgconfig/quirelib.pc \
  lib/cmake/quirelib/quirelibConfig.cmake bin/putleaf.exe bin/seekswap.exe bin/thinrule.exe bin/widerule.exe \
  bin/takeleaf.exe; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The installed programs run from their folder.
wine "$prefix/bin/thinrule.exe" '/?' >"$work/help.txt" || fail "installed thinrule.exe /? failed"
grep -q "THINRULE: Final Barline Editor Utility" "$work/help.txt" || fail "no banner from thinrule.exe"
cp "$sample" "$work/sample.pdf"
wine "$prefix/bin/takeleaf.exe" /p1 "$work/sample.pdf" >"$work/takeleaf.txt" || fail "takeleaf.exe failed"
first_page_size=$(stat -c %s "$work/sample1.dat")

# The consumers need quirelib.dll and, being built without -static, the
# compiler's runtime DLLs.
cc=x86_64-w64-mingw32-gcc-posix
cxx=x86_64-w64-mingw32-g++-posix
runtime_dirs=
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$("$cxx" -print-file-name="$dll")
  [ -f "$found" ] || found=$(find /usr/x86_64-w64-mingw32 /usr/lib/gcc/x86_64-w64-mingw32 -name "$dll" | head -n 1)
  [ -f "$found" ] || fail "no $dll for the consumers"
  runtime_dirs="$runtime_dirs;$(dirname "$found")"
done
export WINEPATH="$prefix/bin$runtime_dirs"

# pkg-config
flags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs quirelib)
"$cc" -std=c11 -Wall -Wextra -Werror "$sources/page_count.c" $flags -o "$work/page_count_pc.exe"
"$cxx" -std=c++20 -Wall -Wextra -Werror "$sources/first_page_data.cpp" $flags -o "$work/first_page_data_pc.exe"
# find_package
cmake -S "$sources" -B "$work/consumer" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -Dquirelib_DIR="$prefix/lib/cmake/quirelib" >/dev/null
cmake --build "$work/consumer" >/dev/null

for consumer in page_count_pc first_page_data_pc consumer/page_count consumer/first_page_data; do
  exe=$work/$consumer.exe
  [ -f "$exe" ] || fail "no $consumer.exe"
  imports=$(x86_64-w64-mingw32-objdump -p "$exe")
  grep -q 'DLL Name: quirelib.dll' <<<"$imports" || fail "$consumer.exe does not use quirelib.dll"
  wine "$exe" "$sample" >"$work/out.raw" || fail "$consumer.exe failed: $(cat "$work/out.raw")"
  perl -pe 's/\r\n\z/\n/' "$work/out.raw" >"$work/$(basename "$consumer").txt"
done
cmp "$work/page_count_pc.txt" "$work/page_count.txt" || fail "the two C consumers differ"
cmp "$work/first_page_data_pc.txt" "$work/first_page_data.txt" || fail "the two C++ consumers differ"
grep -qx 'pages: [1-9][0-9]*' "$work/page_count.txt" || fail "page count: $(cat "$work/page_count.txt")"
grep -qx "first page data: $first_page_size bytes" "$work/first_page_data.txt" ||
  fail "first page data: $(cat "$work/first_page_data.txt"), takeleaf.exe wrote $first_page_size bytes"
! grep -q WARNING "$work/page_count.txt" "$work/first_page_data.txt" || fail "leak warning"
echo "Windows install test passed"
