#!/usr/bin/env bash
# Makes the Debian package of a build with CPack and checks it: its control
# fields and its files; then, as root, installs it with dpkg -i, runs the
# installed programs (from PATH, against the installed library) and removes it
# with dpkg --purge. Without root it unpacks the package into a scratch root with
# dpkg -x, runs thinrule from there and exits 77 (skipped), since the package
# was not installed.
#   package_test.sh <build dir> <thinrule of the build> <sample pdf>
set -euo pipefail
build_dir=$(cd "$1" && pwd)
built_thinrule=$2
sample=$3
work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then dpkg --purge quire >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The package, made in a folder of its own.
(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || {
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
}
deb=$(find "$work/out" -maxdepth 1 -name 'quire_*.deb')
[ -n "$deb" ] || fail "no quire_*.deb made"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quire_6.0.0_$arch.deb" ] || fail "unexpected package file $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quire ] || fail "Package: $(field Package)"
[ "$(field Version)" = 6.0.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
depended_on=$(echo "$depends" | tr ',' '\n' | awk '{print $1}')
for needed in libc6 libstdc++6 zlib1g; do
  grep -qxF "$needed" <<<"$depended_on" || fail "Depends lacks $needed: $depends"
done
# The library's own package name is declared for programs linked against it.
shlibs=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs)
[ "$shlibs" = 'libquirelib 6 quire (>= 6.0.0)' ] || fail "wrong shlibs entry: $shlibs"

# Every file under /usr, none left behind from the build, nothing else.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's,^\./,/,; s,/$,,' | sort >"$work/contents"
expected=(
  /usr/bin/putleaf /usr/bin/seekswap /usr/bin/thinrule /usr/bin/takeleaf
  /usr/lib/libquirelib.so /usr/lib/libquirelib.so.6 /usr/lib/libquirelib.so.6.0.0
  /usr/include/quire/quirelib.h /usr/lib/pkgconfig/quirelib.pc
  /usr/lib/cmake/quirelib/quirelibConfig.cmake /usr/lib/cmake/quirelib/quirelibConfigVersion.cmake
  /usr/lib/cmake/quirelib/quirelibTargets.cmake
  /usr/share/man/man1/putleaf.1 /usr/share/man/man1/seekswap.1 /usr/share/man/man1/thinrule.1
  /usr/share/man/man1/takeleaf.1 /usr/share/man/man3/quirelib.3
)
for file in "${expected[@]}"; do
  grep -qx "$file" "$work/contents" || fail "package lacks $file"
done
if grep -vE '^/usr(/(bin|include|lib|share)(/.*)?)?$' "$work/contents"; then
  fail "package holds files outside /usr/{bin,include,lib,share}"
fi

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
  dpkg-deb -x "$deb" "$work/root"
  check_installed_thinrule "$work/root/usr/bin/thinrule"
  echo "not root: the package was unpacked with dpkg -x and its thinrule runs; dpkg -i skipped"
  exit 77
fi
if [ "$(dpkg-query -W -f='${Status}' quire 2>/dev/null)" = "install ok installed" ]; then
  echo "a quire package is installed on this machine already; not replacing it"
  exit 77
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "dpkg -i failed"
}
installed=1
[ "$(command -v thinrule)" = /usr/bin/thinrule ] || fail "thinrule is not /usr/bin/thinrule on PATH"
# The installed programs use the installed library, not the build's.
loaded=$(ldd /usr/bin/thinrule | awk '$1 == "libquirelib.so.6" {print $3}')
[ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = /usr/lib/libquirelib.so.6.0.0 ] || {
  ldd /usr/bin/thinrule
  fail "the installed thinrule does not load /usr/lib/libquirelib.so.6.0.0"
}
check_installed_thinrule thinrule
for program in putleaf seekswap takeleaf; do
  "$program" '/?' >"$work/help.txt" || fail "installed $program /? exits with status $?"
  grep -q '^USAGE:' "$work/help.txt" || fail "installed $program /? prints no help"
done
[ "$(pkg-config --modversion quirelib)" = 6.0.0 ] || fail "pkg-config does not find quirelib 6.0.0"

dpkg --purge quire >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "dpkg --purge failed"
}
installed=0
[ ! -e /usr/bin/thinrule ] || fail "/usr/bin/thinrule is left after dpkg --purge"
[ ! -e /usr/lib/libquirelib.so.6 ] || fail "/usr/lib/libquirelib.so.6 is left after dpkg --purge"
echo "package test passed: $(basename "$deb") installed, run and removed"
