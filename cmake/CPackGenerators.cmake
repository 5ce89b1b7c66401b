# Per-generator settings, read by CPack before each generator runs.
# Where the packages go, for the checksums (PackageSums.cmake); the MSI's generator changes
# CPACK_OUTPUT_FILE_PREFIX below.
set(CPACK_LAUNCHER_OUTPUT_DIRECTORY "${CPACK_OUTPUT_FILE_PREFIX}")
# NAME[-VERSION] of the packages being made, of either architecture.
string(REGEX REPLACE "-${CPACK_LAUNCHER_WINDOWS_NAME}$" "" CPACK_LAUNCHER_RELEASE_NAME
    "${CPACK_PACKAGE_FILE_NAME}")
if(CPACK_GENERATOR STREQUAL "ZIP")
    # What a packager ships: the launcher component (with the packager's application, when the
    # build names one) in one archive.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL ${CPACK_LAUNCHER_ZIP_COMPONENTS})
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
    # One tree, installed whole: no page of components to choose from.
    set(CPACK_MONOLITHIC_INSTALL ON)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
elseif(CPACK_GENERATOR STREQUAL "External")
    # The MSI (cmake/MsiPackage.cmake) of the whole tree. Its script puts the MSI beside the
    # other packages; CPack's own description of the tree stays in the scratch directory.
    set(CPACK_MONOLITHIC_INSTALL ON)
    set(CPACK_LAUNCHER_MSI_DESTINATION "${CPACK_OUTPUT_FILE_PREFIX}")
    set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_PACKAGE_DIRECTORY}/msi-description")
endif()

# The package directory holds the current packages only: this architecture's packages of other
# versions go. Only names of this product's packages are touched (NAME[-VERSION]-WIN with the
# extensions of its packages), never other files in the directory.
string(REGEX REPLACE "-setup$" "" _current "${CPACK_PACKAGE_FILE_NAME}")
string(REGEX REPLACE "([][+.*()^$?\\|])" "\\\\\\1" _name "${CPACK_LAUNCHER_NAME}")
file(GLOB _packages LIST_DIRECTORIES false RELATIVE "${CPACK_OUTPUT_FILE_PREFIX}"
    "${CPACK_OUTPUT_FILE_PREFIX}/${CPACK_LAUNCHER_NAME}-*")
foreach(_package IN LISTS _packages)
    if(_package MATCHES "^(${_name}(-[0-9]+(\\.[0-9]+)*)?-${CPACK_LAUNCHER_WINDOWS_NAME})(\\.zip|-setup\\.exe|\\.msi)$"
            AND NOT CMAKE_MATCH_1 STREQUAL _current)
        file(REMOVE "${CPACK_OUTPUT_FILE_PREFIX}/${_package}")
    endif()
endforeach()
