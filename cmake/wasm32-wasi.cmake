# Building for WebAssembly (wasm32-wasi) with Debian's clang and wasi-libc, for
# the page in web/ (scripts/web.sh). The sysroot is a private folder of links
# to Debian's wasm32-wasi headers and libraries, so that no header of the
# build machine's own C library is ever found; scripts/web.sh makes it and
# passes it as QUIRE_WASI_SYSROOT. zlib is Debian's zlib source compiled for
# wasm32 by the same script (ZLIB_ROOT).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(WASI TRUE)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT ${QUIRE_WASI_SYSROOT})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUIRE_WASI_SYSROOT)
# No exceptions (the programs use none), one thread, and the process id from
# wasi-libc's emulation (a temporary file's name holds it).
set(CMAKE_C_FLAGS_INIT "-D_WASI_EMULATED_GETPID")
set(CMAKE_CXX_FLAGS_INIT "-D_WASI_EMULATED_GETPID -fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-lwasi-emulated-getpid -Wl,--strip-all")
set(CMAKE_FIND_ROOT_PATH ${QUIRE_WASI_SYSROOT} ${ZLIB_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
