# Cross-compiles for 64-bit Windows on ARM with zig, which carries its own mingw-w64 runtime and
# libc++ for aarch64-windows-gnu (Debian has no mingw-w64 for ARM64). tools/install-deps installs
# the pinned zig, which the compiler wrappers in tools/zig run (the environment variable
# LAUNCHER_ZIG names another one).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(CMAKE_C_COMPILER "${CMAKE_CURRENT_LIST_DIR}/../tools/zig/cc")
set(CMAKE_CXX_COMPILER "${CMAKE_CURRENT_LIST_DIR}/../tools/zig/c++")
# zig 0.11 has no resource compiler: LLVM's, which writes ARM64 objects and preprocesses with
# clang.
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32")
# LLVM's archiver too: the system's GNU ar writes no symbol index for ARM64 objects, and the
# linker then finds nothing in the project's libraries.
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The tests run under the ARM64 Wine of an emulated ARM64 Debian (tools/arm64-guest), where the
# 64-bit loader has the same path as on x86-64.
set(WINE_LOADER /usr/lib/wine/wine64)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run" ${WINE_LOADER})
