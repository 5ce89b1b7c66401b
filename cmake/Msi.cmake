# The Windows Installer package NAME[-VERSION]-WIN.msi, built by wixl (msitools) from the tree
# that `cmake --install` lays out, which CPack stages for its External generator
# (cmake/MsiPackage.cmake writes the WiX source and runs wixl). It joins the packages when
# LAUNCHER_VERSION is set: an MSI has no meaning without a version; `cpack -G External` asks
# for it explicitly and stops without one.
#
#   -DLAUNCHER_UPGRADE_CODE={GUID}   the product's UpgradeCode, the same for every release
#                                    (default: derived from the product name)
#   -DLAUNCHER_INSTALL_SCOPE=user    a per-user MSI (default: per machine)

set(LAUNCHER_UPGRADE_CODE "" CACHE STRING
    "UpgradeCode of the MSI, a GUID kept for every release (default: derived from the product name)")

set(_guid "[0-9A-Fa-f]")
set(_guid "${_guid}${_guid}${_guid}${_guid}")
if(NOT LAUNCHER_UPGRADE_CODE STREQUAL "" AND NOT LAUNCHER_UPGRADE_CODE MATCHES
        "^{?(${_guid}${_guid}-${_guid}-${_guid}-${_guid}-${_guid}${_guid}${_guid})}?$")
    message(FATAL_ERROR "LAUNCHER_UPGRADE_CODE \"${LAUNCHER_UPGRADE_CODE}\" is not a GUID: give "
        "one such as {0D4A6E2C-3B1F-4E8A-9C57-2F6B8D1E4A90} (`uuidgen` makes one), and keep it "
        "for every release of the product.")
endif()
if(LAUNCHER_UPGRADE_CODE STREQUAL "")
    # The project's own namespace: the same product name gives the same code on every machine.
    string(UUID CPACK_LAUNCHER_MSI_UPGRADE_CODE NAMESPACE 6f1c2b9e-4d3a-5e8f-9a7b-0c1d2e3f4a5b
        NAME "upgrade code: ${LAUNCHER_PACKAGE_PRODUCT}" TYPE SHA1 UPPER)
else()
    string(TOUPPER "${CMAKE_MATCH_1}" CPACK_LAUNCHER_MSI_UPGRADE_CODE)
endif()

if(LAUNCHER_INSTALL_SCOPE STREQUAL "user")
    set(CPACK_LAUNCHER_MSI_SCOPE user)
else()
    set(CPACK_LAUNCHER_MSI_SCOPE machine)
endif()
if(LAUNCHER_WINDOWS_NAME STREQUAL "win64")
    set(CPACK_LAUNCHER_MSI_ARCHITECTURE x64)
else()
    set(CPACK_LAUNCHER_MSI_ARCHITECTURE x86)
endif()

set(CPACK_LAUNCHER_MSI_PRODUCT "${LAUNCHER_PACKAGE_PRODUCT}")
# As the installer: the directory named after the product, the key after the executable.
set(CPACK_LAUNCHER_MSI_DIRECTORY "${LAUNCHER_PACKAGE_PRODUCT}")
set(CPACK_LAUNCHER_MSI_REGISTRY_KEY "Software\\${LAUNCHER_NAME}")
# The installer's entry of the same product (cmake/NSIS.template.in).
set(CPACK_LAUNCHER_MSI_INSTALLER_KEY
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${LAUNCHER_NAME}")
set(CPACK_LAUNCHER_MSI_EXECUTABLE "bin/${LAUNCHER_NAME}.exe")
get_filename_component(CPACK_LAUNCHER_MSI_ICON "${LAUNCHER_ICON}" ABSOLUTE
    BASE_DIR "${CMAKE_BINARY_DIR}")
set(CPACK_LAUNCHER_MSI_URL "")
if(DEFINED LAUNCHER_URL)
    set(CPACK_LAUNCHER_MSI_URL "${LAUNCHER_URL}")
endif()
set(CPACK_LAUNCHER_MSI_SIGN_SCRIPT "")
if(LAUNCHER_SIGN_PKCS12)
    set(CPACK_LAUNCHER_MSI_SIGN_SCRIPT "${LAUNCHER_SIGN_SCRIPT}")
endif()
set(CPACK_LAUNCHER_MSI_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/Msi.wxs.in")
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/MsiPackage.cmake")

if(LAUNCHER_VERSION STREQUAL "")
    message(STATUS "No MSI among the packages: it needs LAUNCHER_VERSION.")
elseif(LAUNCHER_ARCHITECTURE STREQUAL "arm64")
    # wixl knows no ARM64 package (its architectures are x86, x64 and ia64).
    message(STATUS "No MSI among the ARM64 packages: wixl cannot build one.")
elseif(NOT LAUNCHER_MSI)
    message(STATUS "No MSI among the packages: LAUNCHER_MSI is OFF.")
else()
    list(APPEND CPACK_GENERATOR External)
endif()
