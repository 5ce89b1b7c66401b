# What both cross toolchains share; cmake/mingw-w64-i686.cmake and cmake/mingw-w64-x86_64.cmake
# set MINGW_TRIPLET, the processor and the Wine loader, then include this file.
#
# The -posix compilers are used because GoogleTest needs std::mutex, which the -win32 thread
# model lacks.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test programs run under Wine's loader of the target architecture, in a prefix inside the
# build tree (see tools/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run" ${WINE_LOADER})
