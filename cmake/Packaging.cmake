# The release: one ZIP archive for each architecture, of the sample installation that
# `cmake --install` lays out (bin\NAME.exe, etc\NAME.clusters, etc\NAME.conf,
# platform\lib\PLATFORM_LIBRARY, the demo cluster and the packaging guide with its picture),
# under one top directory that a packager unpacks and renames.
#
#   cmake --build build/win32 --target package   ->  build/win32/release/NAME-win32.zip
#   cmake --build build/win64 --target package   ->  build/win64/release/NAME-win64.zip

install(FILES "${CMAKE_SOURCE_DIR}/docs/packaging.md" "${CMAKE_SOURCE_DIR}/docs/error-dialog.png"
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "${LAUNCHER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sample installation of the ${LAUNCHER_NAME} launcher")
set(CPACK_PACKAGE_FILE_NAME "${LAUNCHER_NAME}-${LAUNCHER_WINDOWS_NAME}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/release")
# The executable is already stripped at link time; the archive holds the very bytes built.
set(CPACK_STRIP_FILES OFF)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_GENERATOR ZIP)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "__pycache__")
include(CPack)
