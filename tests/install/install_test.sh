#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds two small programs
# against the installed library, once through pkg-config and once through
# find_package, then runs them on a sample PDF.
#   install_test.sh <build dir> <sample pdf>
set -euo pipefail
build_dir=$1
sample=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libquirelib.so' | head -n 1)")
pcdir=$(dirname "$(find "$prefix" -name 'quirelib.pc' | head -n 1)")

# The installed library carries its major version in its SONAME.
soname=$(objdump -p "$libdir/libquirelib.so" | awk '/SONAME/ {print $2}')
[ "$soname" = "libquirelib.so.6" ] || { echo "unexpected SONAME: $soname"; exit 1; }

for program in putleaf seekswap thinrule takeleaf; do
  [ -x "$prefix/bin/$program" ] || { echo "missing installed program $program"; exit 1; }
  [ -f "$prefix/share/man/man1/$program.1" ] || { echo "missing manual page of $program"; exit 1; }
done
[ -f "$prefix/share/man/man3/quirelib.3" ] || { echo "missing manual page of the library"; exit 1; }
LD_LIBRARY_PATH=$libdir "$prefix/bin/thinrule" '/?' | grep -q "THINRULE: Final Barline Editor Utility"

# pkg-config
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs quirelib)
cc -std=c11 -Wall -Wextra -Werror "$here/page_count.c" $flags -Wl,-rpath,"$libdir" -o "$work/page_count_pc"
c++ -std=c++20 -Wall -Wextra -Werror "$here/first_page_data.cpp" $flags -Wl,-rpath,"$libdir" \
  -o "$work/first_page_data_pc"
"$work/page_count_pc" "$sample" | tee "$work/pc_pages.txt"
"$work/first_page_data_pc" "$sample" | tee "$work/pc_data.txt"

# find_package
cmake -S "$here" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/page_count" "$sample" | tee "$work/cmake_pages.txt"
"$work/consumer/first_page_data" "$sample" | tee "$work/cmake_data.txt"

# Both routes see the same document, and no leak warning is printed.
cmp "$work/pc_pages.txt" "$work/cmake_pages.txt"
cmp "$work/pc_data.txt" "$work/cmake_data.txt"
grep -q '^pages: [1-9]' "$work/pc_pages.txt"
! grep -q WARNING "$work/pc_pages.txt" "$work/pc_data.txt"
echo "install test passed"
