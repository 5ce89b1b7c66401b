# Cross-compiles for 64-bit x86 Windows with Debian's mingw-w64.
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# Wine's 64-bit loader (package wine64); Debian's wine command prefers the 32-bit one.
set(WINE_LOADER /usr/lib/wine/wine64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
