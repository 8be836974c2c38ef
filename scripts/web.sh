#!/usr/bin/env bash
# Builds the page: the six programs compiled to WebAssembly (wasm32-wasi) with
# Debian's clang, and web/quire.html with the programs, the shim and the PDF
# viewer inlined, into build/web/:
#   scripts/web.sh
# zlib is Debian's own zlib source at exactly the version the Linux build
# links (apt-get source), compiled for wasm32 here, so that every compressed
# stream is the same bytes as the Linux programs write. Two runs give the
# same files.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh web

out=$PWD/build/web
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
# The page runs every program of tools/programs.txt.
mapfile -t programs < <(scripts/programs.sh)

# A private sysroot of links to Debian's wasm32-wasi headers and libraries:
# nothing of the build machine's own C library can be found through it.
sysroot=$out/sysroot
mkdir -p "$sysroot/include" "$sysroot/lib"
ln -sfn /usr/include/wasm32-wasi "$sysroot/include/wasm32-wasi"
ln -sfn /usr/lib/wasm32-wasi "$sysroot/lib/wasm32-wasi"

# zlib: the source of the zlib1g package installed for the Linux build.
zlib_version=$(dpkg-query -W -f='${Version}' zlib1g-dev)
zlib=$out/zlib
if [ "$(cat "$zlib/version" 2>/dev/null)" != "$zlib_version" ]; then
  rm -rf "$zlib"
  mkdir -p "$zlib/download"
  (cd "$zlib/download" && apt-get source -qq "zlib=$zlib_version" >/dev/null)
  source_folder=$(find "$zlib/download" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mkdir -p "$zlib/include" "$zlib/lib" "$zlib/objects"
  # The library's own files, as Debian's build compiles them (-O3).
  for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil; do
    clang-14 --target=wasm32-wasi --sysroot="$sysroot" -O3 -D_REENTRANT -DUNALIGNED_OK \
      -D_WASI_EMULATED_GETPID -w -c "$source_folder/$name.c" -o "$zlib/objects/$name.o"
  done
  llvm-ar-14 rcsD "$zlib/lib/libz.a" "$zlib"/objects/*.o
  cp "$source_folder/zlib.h" "$source_folder/zconf.h" "$zlib/include/"
  echo "$zlib_version" >"$zlib/version"
fi

echo "== the programs for wasm32-wasi"
toolchain=()
[ -f "$out/programs/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake)
cmake -S . -B "$out/programs" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DQUIRE_BUILD_TESTS=OFF -DQUIRE_WASI_SYSROOT="$sysroot" -DZLIB_ROOT="$zlib" \
  -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
cmake --build "$out/programs" -j "$jobs" --target "${programs[@]}"
mkdir -p "$out/wasm"
for program in "${programs[@]}"; do
  cp "$out/programs/tools/$program" "$out/wasm/$program.wasm"
done

echo "== the page"
node web/build.mjs "$out/wasm" "$out/quire.html" "${programs[@]}"
ls -l "$out/quire.html"
