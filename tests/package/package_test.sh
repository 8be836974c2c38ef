#!/usr/bin/env bash
# Makes the three Debian packages of a build with CPack (libquirelib6,
# libquirelib-dev, quire) and checks them: their control fields and control
# files, their files, and that lintian reports no error and no warning. Then,
# as root, installs them with apt-get (which runs dpkg -i), runs the installed
# programs (from PATH, against the installed library), builds a small C
# program against the installed development files and removes the packages
# again (dpkg --purge through apt-get).
# Without root it unpacks the library and the programs into a scratch root
# with dpkg -x, runs thinrule from there and exits 77 (skipped), since nothing
# was installed.
#   package_test.sh <build dir> <thinrule of the build> <sample pdf> <version> <program>...
# The programs are those the build installs; each must be in the package quire
# with its manual page.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
built_thinrule=$2
sample=$3
version=$4
shift 4
programs=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
packages=(libquirelib6 libquirelib-dev quire)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then apt_get purge "${packages[@]}" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The package database is the machine's, shared with every apt and dpkg run
# of other processes: dpkg itself gives up at once when one of them holds its
# lock, apt-get waits for it.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y "$@"
}
fail() {
  echo "FAIL: $*"
  exit 1
}
[ ${#programs[@]} -gt 0 ] || fail "no programs named"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"

# The packages, made in a folder of their own.
(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || {
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
}
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
libdir=/usr/lib/$multiarch
(cd "$work/out" && ls -- *.deb) >"$work/made"
printf '%s\n' "${packages[@]}" | sort | sed "s/\$/_${version}_$arch.deb/" >"$work/expected_debs"
diff -u "$work/expected_debs" "$work/made" || fail "cpack made other package files than expected"
deb() { echo "$work/out/$1_${version}_$arch.deb"; }

# Control fields.
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
check_field() {
  local package=$1 name=$2 expected=$3
  [ "$(field "$package" "$name")" = "$expected" ] || fail "$package: $name: [$(field "$package" "$name")], not [$expected]"
}
for package in "${packages[@]}"; do
  check_field "$package" Package "$package"
  check_field "$package" Version "$version"
  check_field "$package" Architecture "$arch"
  check_field "$package" Source quire
  check_field "$package" Priority optional
  [ -n "$(field "$package" Description)" ] || fail "$package has no description"
done
check_field libquirelib6 Section libs
check_field libquirelib-dev Section libdevel
check_field quire Section utils
check_field libquirelib-dev Depends "libquirelib6 (= $version)"
depended_on() { field "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
depended_on quire | grep -qxF "libquirelib6 (= $version)" || fail "quire does not depend on libquirelib6 $version"
for needed in libc6 libstdc++6 zlib1g; do
  depended_on libquirelib6 | awk '{print $1}' | grep -qxF "$needed" ||
    fail "libquirelib6 does not depend on $needed: $(field libquirelib6 Depends)"
done
for needed in libc6 libstdc++6; do
  depended_on quire | awk '{print $1}' | grep -qxF "$needed" || fail "quire does not depend on $needed"
done

# Control files: the library is declared for programs linked against it
# (shlibs, and symbols with each exported function) and ldconfig runs through
# a trigger; no package has a maintainer script.
control() { dpkg-deb --ctrl-tarfile "$(deb "$1")" | tar -xO "./$2"; }
[ "$(control libquirelib6 shlibs)" = "libquirelib 6 libquirelib6 (>= $version)" ] ||
  fail "wrong shlibs entry: $(control libquirelib6 shlibs)"
[ "$(control libquirelib6 triggers)" = "activate-noawait ldconfig" ] ||
  fail "wrong triggers file: $(control libquirelib6 triggers)"
control libquirelib6 symbols >"$work/symbols"
[ "$(head -n 1 "$work/symbols")" = "libquirelib.so.6 libquirelib6 #MINVER#" ] || fail "wrong symbols file header"
[ "$(grep -c "^ [a-z0-9_]*@Base $version\$" "$work/symbols")" -eq 120 ] || fail "the symbols file lists no 120 functions"
for package in "${packages[@]}"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$(deb "$package")" | tar -t | grep -E 'inst$|rm$' || true)
  [ -z "$scripts" ] || fail "$package has maintainer scripts: $scripts"
done

# The files of each package, exactly (the CMake package's per-configuration
# file goes by the build type).
files() {
  dpkg-deb --contents "$(deb "$1")" | awk '$1 !~ /^d/ {print $6}' | sed 's,^\./,/,' |
    sed -E 's,quirelibTargets-[a-z]+\.cmake$,quirelibTargets-CONFIG.cmake,' | sort
}
doc_files() { printf '%s\n' "/usr/share/doc/$1/copyright" "/usr/share/doc/$1/changelog.gz"; }
{
  printf '%s\n' "$libdir/libquirelib.so.6" "$libdir/libquirelib.so.6.0.0"
  doc_files libquirelib6
} | sort >"$work/expected.libquirelib6"
{
  printf '%s\n' /usr/include/quire/quirelib.h "$libdir/libquirelib.so" "$libdir/pkgconfig/quirelib.pc" \
    /usr/share/man/man3/quirelib.3.gz
  for file in quirelibConfig quirelibConfigVersion quirelibTargets quirelibTargets-CONFIG; do
    echo "$libdir/cmake/quirelib/$file.cmake"
  done
  doc_files libquirelib-dev
} | sort >"$work/expected.libquirelib-dev"
{
  for program in "${programs[@]}"; do
    printf '%s\n' "/usr/bin/$program" "/usr/share/man/man1/$program.1.gz"
  done
  doc_files quire
} | sort >"$work/expected.quire"
for package in "${packages[@]}"; do
  files "$package" >"$work/files.$package"
  diff -u "$work/expected.$package" "$work/files.$package" || fail "$package holds other files than expected"
done

# Unpacked: the manual pages are the project's pages, compressed; the ELF
# files have no library search path; the changelog is of this version.
for package in "${packages[@]}"; do
  dpkg-deb -x "$(deb "$package")" "$work/root"
done
for page in "$work"/root/usr/share/man/man*/*.gz; do
  name=$(basename "$page" .gz)
  zcat "$page" | cmp -s - "$source_dir/man/$name" || fail "$(basename "$page") is not man/$name compressed"
done
for elf in "$work"/root/usr/bin/* "$work/root$libdir/libquirelib.so.6.0.0"; do
  ! readelf -d "$elf" | grep -qE 'RPATH|RUNPATH' || fail "$(basename "$elf") has a library search path"
done
zcat "$work/root/usr/share/doc/quire/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not for $version"

# lintian: no error and no warning (informational tags are shown).
lintian_options=(--fail-on error,warning --display-info)
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
for package in "${packages[@]}"; do debs+=("$(deb "$package")"); done
lintian "${lintian_options[@]}" "${debs[@]}" >"$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt"
  fail "lintian reports errors or warnings"
}
cat "$work/lintian.txt"

# What the installed thinrule writes on the sample must be what the build's
# thinrule writes.
cp "$sample" "$work/score.pdf"
(cd "$work" && "$built_thinrule" score.pdf built.pdf >built.txt)

check_installed_thinrule() {
  local program=$1
  "$program" '/?' >"$work/help.txt" || fail "installed thinrule /? exits with status $?"
  grep -q "THINRULE: Final Barline Editor Utility  Version 6  11-15-00" "$work/help.txt" ||
    fail "no banner from the installed thinrule"
  grep -q '^REQUIREMENTS:' "$work/help.txt" || fail "no help text from the installed thinrule"
  (cd "$work" && "$program" score.pdf installed.pdf >installed.txt) ||
    fail "installed thinrule fails on the sample"
  cmp -s "$work/installed.txt" "$work/built.txt" || fail "installed thinrule reports differently"
  cmp "$work/installed.pdf" "$work/built.pdf" || fail "installed thinrule writes another file"
}

if [ "$(id -u)" -ne 0 ]; then
  LD_LIBRARY_PATH="$work/root$libdir" check_installed_thinrule "$work/root/usr/bin/thinrule"
  echo "not root: the packages were unpacked with dpkg -x and their thinrule runs; dpkg -i skipped"
  exit 77
fi
# So are /usr and the installed packages: package tests of other builds on
# this machine wait from the check that nothing is installed until the
# packages are removed again, so that no run finds another's packages, or
# loses them halfway.
exec 9>/run/lock/quire-package-test.lock
flock -w 300 9 || fail "another package test on this machine held its lock for 300 seconds"
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ]; then
    echo "the package $package is installed on this machine already; not replacing it"
    exit 77
  fi
done

installed=1
apt_get install "${debs[@]}" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "installing the packages failed"
}
[ "$(command -v thinrule)" = /usr/bin/thinrule ] || fail "thinrule is not /usr/bin/thinrule on PATH"
# The installed programs use the installed library, which the ldconfig
# trigger has entered in the linker's cache (as /lib/... where /lib is /usr/lib).
ldconfig -p | grep -qE "libquirelib\.so\.6 .*=> (/usr)?/lib/$multiarch/libquirelib\.so\.6\$" ||
  fail "ldconfig does not know libquirelib.so.6"
loaded=$(env -u LD_LIBRARY_PATH ldd /usr/bin/thinrule | awk '$1 == "libquirelib.so.6" {print $3}')
[ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$libdir/libquirelib.so.6.0.0" ] || {
  ldd /usr/bin/thinrule
  fail "the installed thinrule does not load $libdir/libquirelib.so.6.0.0"
}
check_installed_thinrule thinrule
for program in "${programs[@]}"; do
  "$program" '/?' >"$work/help.txt" || fail "installed $program /? exits with status $?"
  grep -q '^USAGE:' "$work/help.txt" || fail "installed $program /? prints no help"
done
# The development files: a C program built through pkg-config runs.
[ "$(pkg-config --modversion quirelib)" = "$version" ] || fail "pkg-config does not find quirelib $version"
cc -std=c11 -Wall -Wextra -Werror "$source_dir/tests/install/page_count.c" \
  $(pkg-config --cflags --libs quirelib) -o "$work/page_count"
env -u LD_LIBRARY_PATH "$work/page_count" "$sample" >"$work/pages.txt" || fail "page_count fails"
grep -q '^pages: [1-9]' "$work/pages.txt" || fail "page_count against the installed library counts no pages"

apt_get purge "${packages[@]}" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "removing the packages failed"
}
installed=0
for left in /usr/bin/thinrule "$libdir/libquirelib.so.6" /usr/include/quire /usr/share/doc/quire; do
  [ ! -e "$left" ] || fail "$left is left after the packages were purged"
done
! ldconfig -p | grep -q libquirelib.so.6 || fail "ldconfig still knows libquirelib.so.6 after the packages were purged"
echo "package test passed: ${packages[*]} $version installed, run and removed"
