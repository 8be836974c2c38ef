#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what is there: the
# programs, which run without help from the environment; the library with its
# SONAME and version; the manual pages, which agree with the programs' help
# texts and with the library's exports and name each other. Then builds two small programs (one C,
# one C++) against the installed library, once through pkg-config and once
# through find_package, and runs them on a sample PDF; last, moves the whole
# prefix and does it again.
# The programs are those of the program list (tools/programs.txt).
#   install_test.sh <build dir> <sample pdf>
set -euo pipefail
build_dir=$1
sample=$2
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t programs < <(bash "$here/../../scripts/programs.sh")
mapfile -t programs_without_options < <(bash "$here/../../scripts/programs.sh" --part without_options)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name 'libquirelib.so' | head -n 1)
[ -n "$library" ] || fail "libquirelib.so is not installed"
libdir=$(dirname "$library")
pcdir=$(dirname "$(find "$prefix" -name 'quirelib.pc' | head -n 1)")
[ -f "$prefix/include/quire/quirelib.h" ] || fail "the header is not installed"

# The library: libquirelib.so -> libquirelib.so.6 -> libquirelib.so.6.0.0,
# with the major version in its SONAME.
[ "$(readlink "$libdir/libquirelib.so")" = libquirelib.so.6 ] || fail "libquirelib.so is no link to .so.6"
[ "$(readlink "$libdir/libquirelib.so.6")" = libquirelib.so.6.0.0 ] ||
  fail "libquirelib.so.6 is no link to .so.6.0.0"
[ -f "$libdir/libquirelib.so.6.0.0" ] || fail "libquirelib.so.6.0.0 is missing"
soname=$(objdump -p "$libdir/libquirelib.so.6.0.0" | awk '/SONAME/ {print $2}')
[ "$soname" = "libquirelib.so.6" ] || fail "unexpected SONAME: $soname"

# The programs find the installed library by themselves (no LD_LIBRARY_PATH),
# and it is the installed one, not the build's.
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "missing installed program $program"
  [ -f "$prefix/share/man/man1/$program.1" ] || fail "missing manual page of $program"
  loaded=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/$program" | awk '$1 == "libquirelib.so.6" {print $3}')
  [ "$(readlink -f "$loaded")" = "$(readlink -f "$libdir/libquirelib.so.6")" ] ||
    fail "installed $program loads [$loaded] instead of the installed library"
done
[ -f "$prefix/share/man/man3/quirelib.3" ] || fail "missing manual page of the library"
env -u LD_LIBRARY_PATH "$prefix/bin/thinrule" '/?' >"$work/help.txt" || fail "thinrule /? failed"
grep -q "THINRULE: Final Barline Editor Utility" "$work/help.txt" || fail "no banner from thinrule /?"

# The manual pages format without a warning.
for page in "$prefix"/share/man/man1/*.1 "$prefix/share/man/man3/quirelib.3"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# Each program's manual page describes exactly the options of its help text:
# "/pnnn - ...", "/fs - ..." in the help; ".BI /p nnn", ".B /rn" after ".TP"
# in the page.
help_options() {
  sed -n '/^USAGE:/,/^EXAMPLES:/p' "$1" | sed -nE 's,^(/[a-z]+) +- .*,\1,p' | sed 's,nnn$,,' | sort -u
}
page_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$1" | awk 'previous == ".TP" {print $2} {previous = $1}' |
    { grep -v '^/?$' || true; } | sort -u
}
for program in "${programs[@]}"; do
  "$prefix/bin/$program" '/?' >"$work/$program.help"
  help_options "$work/$program.help" >"$work/$program.help_options"
  page_options "$prefix/share/man/man1/$program.1" >"$work/$program.page_options"
  # Only the programs built without options of their own have none.
  [ -s "$work/$program.help_options" ] || [[ " ${programs_without_options[*]} " == *" $program "* ]] ||
    fail "no options found in the help of $program"
  diff -u "$work/$program.help_options" "$work/$program.page_options" ||
    fail "the options in $program.1 differ from those of $program /?"
  grep -qF "$program /?" "$prefix/share/man/man1/$program.1" || fail "$program.1 does not tell of /?"
done

# The SEE ALSO list of every manual page names every other page.
see_also() {
  sed -n '/^\.SH SEE ALSO/,/^\.SH /p' "$1" | sed -nE 's/^\.BR ([a-z0-9]+) \(([0-9])\).*/\1(\2)/p'
}
pages=("${programs[@]/%/(1)}" "quirelib(3)")
for page in "${pages[@]}"; do
  name=${page%(*}
  section=${page#*(}
  listed=$(see_also "$prefix/share/man/man${section%)}/$name.${section%)}")
  for other in "${pages[@]}"; do
    [ "$other" = "$page" ] || grep -qxF "$other" <<<"$listed" ||
      fail "$name.${section%)} does not name $other in SEE ALSO"
  done
done

# The library's manual page names exactly the functions the library exports.
nm -D --defined-only "$libdir/libquirelib.so.6.0.0" | awk '$2 == "T" {print $3}' | sort >"$work/exported"
sed -n '/^\.SH FUNCTIONS/,/^\.SH /p' "$prefix/share/man/man3/quirelib.3" | grep -E '^\.BR? ' |
  sed -E 's/^\.BR? //' | tr -d '",' | tr ' ' '\n' | grep -E '^[a-z][a-z0-9_]+_[a-z0-9_]+$' |
  sort -u >"$work/documented"
[ "$(wc -l <"$work/exported")" -eq 120 ] || fail "the library exports $(wc -l <"$work/exported") functions"
diff -u "$work/exported" "$work/documented" || fail "quirelib.3 does not list the exported functions"

# The two consumers, built against the installed library and run.
# Where the library and quirelib.pc are, relative to the prefix.
libdir_in_prefix=${libdir#"$prefix/"}
pcdir_in_prefix=${pcdir#"$prefix/"}
build_and_run() {
  local prefix=$1 out=$2
  local libdir=$prefix/$libdir_in_prefix
  local pcdir=$prefix/$pcdir_in_prefix
  mkdir -p "$out"
  # pkg-config
  local flags
  flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs quirelib)
  case "$flags" in *"$prefix"*) ;; *) fail "pkg-config flags do not point into $prefix: $flags" ;; esac
  cc -std=c11 -Wall -Wextra -Werror "$here/page_count.c" $flags -Wl,-rpath,"$libdir" -o "$out/page_count_pc"
  c++ -std=c++20 -Wall -Wextra -Werror "$here/first_page_data.cpp" $flags -Wl,-rpath,"$libdir" \
    -o "$out/first_page_data_pc"
  "$out/page_count_pc" "$sample" | tee "$out/pc_pages.txt"
  "$out/first_page_data_pc" "$sample" | tee "$out/pc_data.txt"
  # find_package
  cmake -S "$here" -B "$out/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out/consumer" >/dev/null
  grep -q "quirelib_DIR:PATH=$prefix/" "$out/consumer/CMakeCache.txt" || fail "find_package found another quirelib"
  "$out/consumer/page_count" "$sample" | tee "$out/cmake_pages.txt"
  "$out/consumer/first_page_data" "$sample" | tee "$out/cmake_data.txt"
  # Both routes see the same document, and no leak warning is printed.
  cmp "$out/pc_pages.txt" "$out/cmake_pages.txt"
  cmp "$out/pc_data.txt" "$out/cmake_data.txt"
  grep -q '^pages: [1-9]' "$out/pc_pages.txt" || fail "no page count"
  grep -q '^first page data: [0-9]* bytes$' "$out/pc_data.txt" || fail "no first page data size"
  ! grep -q WARNING "$out/pc_pages.txt" "$out/pc_data.txt" || fail "leak warning"
}
build_and_run "$prefix" "$work/first"

# The installed tree can move: the programs, pkg-config and the CMake package
# find everything relative to their own place.
mv "$prefix" "$work/moved"
env -u LD_LIBRARY_PATH "$work/moved/bin/takeleaf" '/?' >"$work/help.txt" || fail "moved takeleaf does not run"
build_and_run "$work/moved" "$work/second"
cmp "$work/first/pc_data.txt" "$work/second/pc_data.txt"
echo "install test passed"
