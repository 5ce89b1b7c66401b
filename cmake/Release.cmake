# The release preset builds both launchers from one tree: this 32-bit tree builds the 64-bit
# launcher in win64/ below it, configured with the same settings, and the packages of both go
# to one directory (the workflow packages each tree with its own CPack configuration).

set(LAUNCHER_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages" CACHE PATH
    "Where `cpack` and the package target put the ZIP and the installer")
option(LAUNCHER_RELEASE_WIN64
    "Also build the 64-bit launcher, in win64/ of this 32-bit tree (the release preset)" OFF)

if(NOT LAUNCHER_RELEASE_WIN64)
    return()
endif()
if(NOT LAUNCHER_WINDOWS_NAME STREQUAL "win32")
    message(FATAL_ERROR "LAUNCHER_RELEASE_WIN64 belongs to a 32-bit build tree.")
endif()

get_filename_component(_icon "${LAUNCHER_ICON}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
set(_settings "-DLAUNCHER_ICON=${_icon}")
foreach(setting CMAKE_BUILD_TYPE LAUNCHER_NAME PLATFORM_LIBRARY LAUNCHER_PACKAGE_DIRECTORY
        LAUNCHER_VERSION LAUNCHER_PRODUCT LAUNCHER_COMPANY LAUNCHER_DESCRIPTION
        LAUNCHER_COPYRIGHT LAUNCHER_SIGN_PKCS12 LAUNCHER_SIGN_TIMESTAMP_URL
        LAUNCHER_INSTALL_SCOPE LAUNCHER_URL LAUNCHER_DIALOG_TITLE LAUNCHER_UPGRADE_CODE
        LAUNCHER_SIGN_APPLICATION LAUNCHER_MSI)
    list(APPEND _settings "-D${setting}=${${setting}}")
endforeach()
# Paths as this tree takes them: from its build directory.
foreach(setting LAUNCHER_APPLICATION_TREE LAUNCHER_APPLICATION_TREE_WIN32
        LAUNCHER_APPLICATION_TREE_WIN64 LAUNCHER_LICENSE_FILE)
    set(_path "${${setting}}")
    if(NOT _path STREQUAL "")
        get_filename_component(_path "${_path}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    endif()
    list(APPEND _settings "-D${setting}=${_path}")
endforeach()
# The 64-bit tree is checked now, with this one's: a release fails before it builds anything.
launcher_application_tree(_tree win64)
if(NOT _tree STREQUAL "")
    launcher_check_application_tree("${_tree_SETTING}" "${_tree}" x86_64)
endif()
add_custom_target(release_win64 ALL
    COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_SOURCE_DIR}" -B "${CMAKE_BINARY_DIR}/win64"
            -G "${CMAKE_GENERATOR}"
            "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
            -DLAUNCHER_BUILD_TESTS=OFF ${_settings}
    COMMAND "${CMAKE_COMMAND}" --build "${CMAKE_BINARY_DIR}/win64"
    COMMENT "Building the 64-bit launcher in ${CMAKE_BINARY_DIR}/win64"
    VERBATIM)
