# Installation and release packages, of one architecture (WIN: win32 or win64) a build tree.
#
# Install components:
#   launcher     bin\NAME.exe, its console companion bin\NAME.com, LICENSE and
#                THIRD-PARTY-NOTICES.txt: what every package holds
#   sample       the rest of a sample installation (the default): etc\NAME.clusters,
#                etc\NAME.conf, the demo platform library platform\lib\PLATFORM_LIBRARY and
#                the demo cluster
#   application  with LAUNCHER_APPLICATION_TREE, the packager's tree in place of the sample
#
#   cmake --install build/WIN                       into build/WIN/sample
#   cmake --install build/WIN --component launcher --prefix DIR
#   cmake --build build/WIN --target package        into build/WIN/packages (or
#                                                   LAUNCHER_PACKAGE_DIRECTORY), with
#                                                   BASE = LAUNCHER_PACKAGE_BASENAME:
#       BASE.zip            the launcher component (and the application) under a directory BASE\
#       BASE-setup.exe      installer of the whole installation (cmake/NSIS.template.in)
#       BASE.msi            Windows Installer package of it, per machine (cmake/Msi.cmake;
#                           only with LAUNCHER_VERSION)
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
include("${CMAKE_CURRENT_LIST_DIR}/DialogTitle.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ApplicationTree.cmake")

set(LAUNCHER_APPLICATION_TREE "" CACHE PATH
    "The packager's application tree (etc\\, platform*\\, clusters: what lies beside bin\\NAME.exe), installed and packed in place of the sample")
set(LAUNCHER_INSTALL_SCOPE "" CACHE STRING "Who a package installs for: user or machine; empty: the installer per user, the MSI per machine")
set(LAUNCHER_URL "" CACHE STRING "Web address of the product, in the entry of the installed programs")
set(LAUNCHER_LICENSE_FILE "" CACHE FILEPATH
    "Licence (.txt or .rtf) that the installer shows on a page of its own before installing")

if(NOT LAUNCHER_INSTALL_SCOPE MATCHES "^(|user|machine)$")
    message(FATAL_ERROR "LAUNCHER_INSTALL_SCOPE \"${LAUNCHER_INSTALL_SCOPE}\" is neither user nor "
        "machine (or empty, for each package's default).")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Release.cmake")

# The GUI launcher and its console companion side by side: typing NAME in a command prompt
# runs NAME.com (.COM comes before .EXE in PATHEXT), a double-click or shortcut NAME.exe.
# Each is signed right after it is installed: a signature that fails removes the file and stops
# the installation before the next one, so no unsigned executable is left behind.
foreach(target app app_console)
    install(TARGETS ${target} RUNTIME DESTINATION bin COMPONENT launcher)
    if(LAUNCHER_SIGN_PKCS12)
        launcher_sign_installed("bin/$<TARGET_FILE_NAME:${target}>" launcher)
    endif()
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt"
        DESTINATION . COMPONENT launcher)

if(NOT LAUNCHER_APPLICATION_TREE STREQUAL "")
    get_filename_component(LAUNCHER_APPLICATION_TREE_DIR "${LAUNCHER_APPLICATION_TREE}" ABSOLUTE
        BASE_DIR "${CMAKE_BINARY_DIR}")
    launcher_check_application_tree("${LAUNCHER_APPLICATION_TREE_DIR}")
    install(DIRECTORY "${LAUNCHER_APPLICATION_TREE_DIR}/" DESTINATION . COMPONENT application
            USE_SOURCE_PERMISSIONS)
    set(LAUNCHER_CONTENT_COMPONENT application)
else()
    set(LAUNCHER_CONTENT_COMPONENT sample)
endif()

# Everything the install rules lay out, without the tests: what ./demo.sh builds before it
# installs the sample.
add_custom_target(installation)
add_dependencies(installation app app_console)
if(LAUNCHER_CONTENT_COMPONENT STREQUAL "sample")
    add_dependencies(installation demo_platform)
endif()

set(LAUNCHER_PACKAGE_PRODUCT "${LAUNCHER_PRODUCT}")
if(LAUNCHER_PACKAGE_PRODUCT STREQUAL "")
    set(LAUNCHER_PACKAGE_PRODUCT "${LAUNCHER_NAME}")
endif()
# The product names the installer's Start-menu shortcut and its default directory, files.
if(LAUNCHER_PACKAGE_PRODUCT MATCHES "[\\/:*?\"<>|]")
    message(FATAL_ERROR "LAUNCHER_PRODUCT \"${LAUNCHER_PRODUCT}\" names the Start-menu shortcut, "
        "a file, and so cannot hold any of \\ / : * ? \" < > |.")
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME "${LAUNCHER_NAME}")
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_COMPANY}")
set(CPACK_PACKAGE_VERSION "${LAUNCHER_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sample installation of the ${LAUNCHER_NAME} launcher")
set(LAUNCHER_PACKAGE_BASENAME "${LAUNCHER_NAME}")
if(NOT LAUNCHER_VERSION STREQUAL "")
    string(APPEND LAUNCHER_PACKAGE_BASENAME "-${LAUNCHER_VERSION}")
endif()
string(APPEND LAUNCHER_PACKAGE_BASENAME "-${LAUNCHER_WINDOWS_NAME}")
set(CPACK_PACKAGE_FILE_NAME "${LAUNCHER_PACKAGE_BASENAME}")
# For CPackGenerators.cmake: what the ZIP packs, and the names of this tree's earlier packages.
set(CPACK_LAUNCHER_ZIP_COMPONENTS launcher)
if(LAUNCHER_CONTENT_COMPONENT STREQUAL "application")
    list(APPEND CPACK_LAUNCHER_ZIP_COMPONENTS application)
endif()
set(CPACK_LAUNCHER_NAME "${LAUNCHER_NAME}")
set(CPACK_LAUNCHER_WINDOWS_NAME "${LAUNCHER_WINDOWS_NAME}")
# The packages alone in packages/, CPack's staging trees beside it.
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/cpack")
set(CPACK_OUTPUT_FILE_PREFIX "${LAUNCHER_PACKAGE_DIRECTORY}")
# The executable is already stripped at link time; the packages hold the very bytes installed.
set(CPACK_STRIP_FILES OFF)
set(CPACK_VERBATIM_VARIABLES ON)
# Read by CPack for each generator: the ZIP takes the launcher component (and the application),
# the installer everything.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackGenerators.cmake")

# The installer: cmake/NSIS.template.in in place of CPack's own. Its compiler is looked for now,
# so that a missing one stops the configuration rather than the package step.
find_program(LAUNCHER_MAKENSIS makensis)
if(NOT LAUNCHER_MAKENSIS)
    message(FATAL_ERROR "makensis, which builds the installer, is not installed (Debian package "
        "nsis).")
endif()
set(CPACK_NSIS_EXECUTABLE "${LAUNCHER_MAKENSIS}")

# Texts go into the script's double-quoted strings, where NSIS reads $ and " as its own.
function(nsis_text out text)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
# Appends "!define NAME TEXT" to the installer's settings.
function(nsis_define name text)
    nsis_text(text "${text}")
    set(CPACK_LAUNCHER_NSIS_DEFINES
        "${CPACK_LAUNCHER_NSIS_DEFINES}!define ${name} \"${text}\"\n" PARENT_SCOPE)
endfunction()
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CPACK_LAUNCHER_NSIS_DEFINES "")
nsis_define(PRODUCT "${LAUNCHER_PACKAGE_PRODUCT}")
nsis_define(PUBLISHER "${LAUNCHER_COMPANY}")
nsis_define(VERSION "${LAUNCHER_VERSION}")
nsis_define(EXECUTABLE "${LAUNCHER_NAME}.exe")
# Both architectures install the same product: one entry, the last installer run wins.
nsis_define(REGISTRY_KEY "${LAUNCHER_NAME}")
get_target_property(_icon launcher_resources LAUNCHER_ICON_FILE)
nsis_define(ICON "${_icon}")
nsis_define(FILE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NsisFileList.cmake")
nsis_define(CMAKE_COMMAND "${CMAKE_COMMAND}")
if(LAUNCHER_INSTALL_SCOPE STREQUAL "machine")
    nsis_define(MACHINE "1")
endif()
if(LAUNCHER_ARCHITECTURE STREQUAL "x86_64")
    nsis_define(WIN64 "1")
endif()
if(NOT LAUNCHER_URL STREQUAL "")
    nsis_define(URL "${LAUNCHER_URL}")
endif()
if(NOT LAUNCHER_LICENSE_FILE STREQUAL "")
    get_filename_component(_license "${LAUNCHER_LICENSE_FILE}" ABSOLUTE
        BASE_DIR "${CMAKE_BINARY_DIR}")
    if(NOT EXISTS "${_license}" OR IS_DIRECTORY "${_license}")
        message(FATAL_ERROR "LAUNCHER_LICENSE_FILE: \"${_license}\" is no such file: give the "
            "licence (.txt or .rtf) that the installer shows.")
    endif()
    nsis_define(LICENSE_FILE "${_license}")
endif()
if(NOT LAUNCHER_VERSION STREQUAL "")
    # The installer's version resource takes four numbers.
    string(REPLACE "." ";" _numbers "${LAUNCHER_VERSION}")
    list(LENGTH _numbers _count)
    while(_count LESS 4)
        list(APPEND _numbers 0)
        math(EXPR _count "${_count} + 1")
    endwhile()
    list(JOIN _numbers "." _numbers)
    nsis_define(VERSION4 "${_numbers}")
    nsis_define(COPYRIGHT "${LAUNCHER_COPYRIGHT}")
endif()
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
include("${CMAKE_CURRENT_LIST_DIR}/Msi.cmake")
include(CPack)
