# Installation and release packages, of one architecture (WIN: win32 or win64) a build tree.
#
# Two install components:
#   launcher  bin\NAME.exe and the packaging guide with its picture: what a packager ships
#   sample    the rest of a sample installation: etc\NAME.clusters, etc\NAME.conf, the demo
#             platform library platform\lib\PLATFORM_LIBRARY and the demo cluster
#
#   cmake --install build/WIN                       both, into build/WIN/sample
#   cmake --install build/WIN --component launcher --prefix DIR
#   cmake --build build/WIN --target package        into build/WIN/packages (or
#                                                   LAUNCHER_PACKAGE_DIRECTORY):
#       NAME-WIN.zip            the launcher component under one top directory NAME-WIN\
#       NAME-WIN-setup.exe      installer of the whole sample installation, per user
#
# With LAUNCHER_SIGN_PKCS12 set (cmake/Signing.cmake) the installed launcher is signed, and so
# the one in both packages, and the installer and its uninstaller.

# The default prefix names a Windows directory, which on the build machine would be a relative
# path under whatever directory `cmake --install` runs in. Without --prefix the installation
# goes to the build tree's sample directory instead.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/sample" CACHE PATH
        "Where `cmake --install` lays out the sample installation" FORCE)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/Signing.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Release.cmake")

install(TARGETS app RUNTIME DESTINATION bin COMPONENT launcher)
if(LAUNCHER_SIGN_PKCS12)
    launcher_sign_installed("bin/${LAUNCHER_NAME}.exe" launcher)
endif()
install(FILES "${CMAKE_SOURCE_DIR}/docs/packaging.md" "${CMAKE_SOURCE_DIR}/docs/error-dialog.png"
        DESTINATION . COMPONENT launcher)

set(LAUNCHER_PACKAGE_PRODUCT "${LAUNCHER_PRODUCT}")
if(LAUNCHER_PACKAGE_PRODUCT STREQUAL "")
    set(LAUNCHER_PACKAGE_PRODUCT "${LAUNCHER_NAME}")
endif()
# The product names the installer's Start-menu shortcut, a file.
if(LAUNCHER_PACKAGE_PRODUCT MATCHES "[\\/:*?\"<>|]")
    message(FATAL_ERROR "LAUNCHER_PRODUCT \"${LAUNCHER_PRODUCT}\" names the Start-menu shortcut, "
        "a file, and so cannot hold any of \\ / : * ? \" < > |.")
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME "${LAUNCHER_NAME}")
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_COMPANY}")
set(CPACK_PACKAGE_VERSION "${LAUNCHER_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sample installation of the ${LAUNCHER_NAME} launcher")
set(CPACK_PACKAGE_FILE_NAME "${LAUNCHER_NAME}-${LAUNCHER_WINDOWS_NAME}")
# The packages alone in packages/, CPack's staging trees beside it.
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/cpack")
set(CPACK_OUTPUT_FILE_PREFIX "${LAUNCHER_PACKAGE_DIRECTORY}")
# The executable is already stripped at link time; the packages hold the very bytes installed.
set(CPACK_STRIP_FILES OFF)
set(CPACK_VERBATIM_VARIABLES ON)
# Read by CPack for each generator: the ZIP takes the launcher component alone, the installer
# everything.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackGenerators.cmake")

# The installer: cmake/NSIS.template.in in place of CPack's own, which installs for all users.
# Texts go into the script's double-quoted strings, where NSIS reads $ and " as its own.
function(nsis_text out text)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
nsis_text(CPACK_NSIS_PACKAGE_NAME "${LAUNCHER_PACKAGE_PRODUCT}")
nsis_text(CPACK_LAUNCHER_PUBLISHER "${LAUNCHER_COMPANY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${LAUNCHER_NAME}")
# Both architectures install the same product: one entry, the last installer run wins.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${LAUNCHER_NAME}")
set(CPACK_LAUNCHER_EXECUTABLE "${LAUNCHER_NAME}.exe")
if(LAUNCHER_SIGN_PKCS12)
    # makensis runs these on the installer it wrote and on the uninstaller before it stores it.
    set(sign_command
        "'\"${CMAKE_COMMAND}\" \"-DLAUNCHER_SIGN_FILE=%1\" -P \"${LAUNCHER_SIGN_SCRIPT}\"'")
    set(CPACK_LAUNCHER_NSIS_SIGNING "!finalize ${sign_command}\n!uninstfinalize ${sign_command}")
endif()

# With CPACK_VERBATIM_VARIABLES the patterns are regular expressions as written: one backslash
# before the dot.
set(CPACK_SOURCE_GENERATOR ZIP)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "launcher-source")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git$" "/\\.git/" "/build/" "__pycache__")
include(CPack)
