# Cross-compiles for 32-bit x86 Windows with Debian's mingw-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
# Debian's wine command, which runs 32-bit programs with the 32-bit loader.
set(WINE_LOADER wine)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
