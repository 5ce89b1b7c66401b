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

# The 64-bit tree is checked now, with this one's: a release fails before it builds anything.
launcher_application_tree(_tree win64)
if(NOT _tree STREQUAL "")
    launcher_check_application_tree("${_tree_SETTING}" "${_tree}" x86_64)
endif()
# The 64-bit tree gets every setting of this one: each project setting in the cache (LAUNCHER_*,
# PLATFORM_LIBRARY and the build type), read once the whole project has declared its own, so
# that a setting added anywhere later is forwarded too. Paths as this tree takes them: from its
# build directory.
function(launcher_add_release_win64)
    get_property(variables DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY CACHE_VARIABLES)
    set(settings "")
    foreach(variable IN LISTS variables)
        get_property(type CACHE "${variable}" PROPERTY TYPE)
        if(NOT variable MATCHES "^(LAUNCHER_.*|PLATFORM_LIBRARY|CMAKE_BUILD_TYPE)$"
           OR variable MATCHES "^LAUNCHER_(RELEASE_WIN64|BUILD_TESTS)$"
           OR type MATCHES "^(INTERNAL|STATIC)$")
            continue()
        endif()
        set(value "$CACHE{${variable}}")
        if(type MATCHES "PATH$" AND NOT value STREQUAL "")
            get_filename_component(value "${value}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
        endif()
        if(type STREQUAL "UNINITIALIZED")
            list(APPEND settings "-D${variable}=${value}")
        else()
            list(APPEND settings "-D${variable}:${type}=${value}")
        endif()
    endforeach()
    add_custom_target(release_win64 ALL
        COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_SOURCE_DIR}" -B "${CMAKE_BINARY_DIR}/win64"
                -G "${CMAKE_GENERATOR}"
                "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
                -DLAUNCHER_BUILD_TESTS=OFF ${settings}
        COMMAND "${CMAKE_COMMAND}" --build "${CMAKE_BINARY_DIR}/win64"
        COMMENT "Building the 64-bit launcher in ${CMAKE_BINARY_DIR}/win64"
        VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL launcher_add_release_win64)
