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
set(LAUNCHER_APPLICATION_TREE_WIN32 "" CACHE PATH
    "The application tree of the 32-bit packages, in place of LAUNCHER_APPLICATION_TREE")
set(LAUNCHER_APPLICATION_TREE_WIN64 "" CACHE PATH
    "The application tree of the 64-bit packages, in place of LAUNCHER_APPLICATION_TREE")
option(LAUNCHER_SIGN_APPLICATION
    "With LAUNCHER_SIGN_PKCS12: also sign the application tree's .exe and .dll files as they are installed and packed" OFF)
option(LAUNCHER_MSI "With LAUNCHER_VERSION: make the MSI beside the ZIP and the installer" ON)
set(LAUNCHER_INSTALL_SCOPE "" CACHE STRING "Who a package installs for: user or machine; empty: the installer per user, the MSI per machine")
set(LAUNCHER_URL "" CACHE STRING "Web address of the product, in the entry of the installed programs")
set(LAUNCHER_INSTALLER_PICTURE "" CACHE FILEPATH
    "164 x 314 bitmap (.bmp) at the left of the installer's welcome and finish pages (default: the project's own)")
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

launcher_application_tree(LAUNCHER_APPLICATION_TREE_DIR "${LAUNCHER_WINDOWS_NAME}")
if(NOT LAUNCHER_APPLICATION_TREE_DIR STREQUAL "")
    launcher_check_application_tree("${LAUNCHER_APPLICATION_TREE_DIR_SETTING}"
        "${LAUNCHER_APPLICATION_TREE_DIR}" "${LAUNCHER_ARCHITECTURE}")
    install(DIRECTORY "${LAUNCHER_APPLICATION_TREE_DIR}/" DESTINATION . COMPONENT application
            USE_SOURCE_PERMISSIONS)
    if(LAUNCHER_SIGN_PKCS12 AND LAUNCHER_SIGN_APPLICATION)
        # The tree's own programs and libraries (its platform library above all), as found now.
        file(GLOB_RECURSE _programs RELATIVE "${LAUNCHER_APPLICATION_TREE_DIR}"
            "${LAUNCHER_APPLICATION_TREE_DIR}/*.exe" "${LAUNCHER_APPLICATION_TREE_DIR}/*.dll")
        foreach(_program IN LISTS _programs)
            launcher_sign_installed("${_program}" application)
        endforeach()
    endif()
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
# Fixed file times in every package, and SHA256SUMS beside them, of this release's packages.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/PackageSums.cmake")
find_program(LAUNCHER_PYTHON python3)
if(NOT LAUNCHER_PYTHON)
    message(FATAL_ERROR "python3, which makes the ZIP's bytes reproducible, is not installed "
        "(Debian package python3).")
endif()
set(CPACK_LAUNCHER_PYTHON "${LAUNCHER_PYTHON}")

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
nsis_define(MAKENSIS "${LAUNCHER_MAKENSIS}")
nsis_define(SCRIPTS_DIR "${CMAKE_CURRENT_LIST_DIR}")
if(LAUNCHER_INSTALL_SCOPE STREQUAL "machine")
    nsis_define(MACHINE "1")
endif()
if(LAUNCHER_ARCHITECTURE STREQUAL "x86_64")
    nsis_define(WIN64 "1")
elseif(LAUNCHER_ARCHITECTURE STREQUAL "arm64")
    # A 64-bit installation, for Windows on ARM64 only.
    nsis_define(WIN64 "1")
    nsis_define(ARM64 "1")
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
# The picture of the welcome and finish pages: the packager's bitmap, or the project's own,
# drawn now (resources/make_installer_picture.py).
if(LAUNCHER_INSTALLER_PICTURE STREQUAL "")
    set(_picture "${CMAKE_BINARY_DIR}/installer-picture.bmp")
    execute_process(COMMAND "${LAUNCHER_PYTHON}"
            "${CMAKE_SOURCE_DIR}/resources/make_installer_picture.py" "${_picture}"
        COMMAND_ERROR_IS_FATAL ANY)
else()
    get_filename_component(_picture "${LAUNCHER_INSTALLER_PICTURE}" ABSOLUTE
        BASE_DIR "${CMAKE_BINARY_DIR}")
    set(_signature "")
    if(EXISTS "${_picture}" AND NOT IS_DIRECTORY "${_picture}")
        file(READ "${_picture}" _signature LIMIT 2 HEX)
    endif()
    if(NOT _signature STREQUAL "424d")
        message(FATAL_ERROR "LAUNCHER_INSTALLER_PICTURE: \"${_picture}\" is no bitmap (.bmp) "
            "file: give a 164 x 314 bitmap for the installer's welcome and finish pages.")
    endif()
endif()
nsis_define(PICTURE "${_picture}")
nsis_define(PYTHON "${LAUNCHER_PYTHON}")
# The programs' own manifests, in place of the one makensis writes, which names NSIS: the same
# settings (common controls 6, DPI awareness, the Windows versions, the elevation of the scope).
set(_level asInvoker)
if(LAUNCHER_INSTALL_SCOPE STREQUAL "machine")
    set(_level requireAdministrator)
endif()
foreach(_program setup uninstaller)
    set(_description "${LAUNCHER_PACKAGE_PRODUCT} ${LAUNCHER_VERSION} ${_program}")
    string(REPLACE "  " " " _description "${_description}")
    foreach(_entity "&;&amp;" "<;&lt;" ">;&gt;" "\";&quot;")
        list(GET _entity 0 _from)
        list(GET _entity 1 _to)
        string(REPLACE "${_from}" "${_to}" _description "${_description}")
    endforeach()
    set(_manifest "${CMAKE_BINARY_DIR}/installer-${_program}.manifest")
    file(WRITE "${_manifest}" "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>
<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">
  <assemblyIdentity version=\"1.0.0.0\" processorArchitecture=\"*\" name=\"${LAUNCHER_NAME}.${_program}\" type=\"win32\"/>
  <description>${_description}</description>
  <dependency><dependentAssembly><assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/></dependentAssembly></dependency>
  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\"><security><requestedPrivileges><requestedExecutionLevel level=\"${_level}\" uiAccess=\"false\"/></requestedPrivileges></security></trustInfo>
  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\"><application>
    <supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>
    <supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>
    <supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>
    <supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>
  </application></compatibility>
  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\"><windowsSettings><dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware></windowsSettings></application>
</assembly>
")
    string(TOUPPER "${_program}" _define)
    nsis_define(${_define}_MANIFEST "${_manifest}")
endforeach()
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
    # makensis runs this on the installer and on the uninstaller, each once it is written.
    string(APPEND CPACK_LAUNCHER_NSIS_DEFINES "!finalize '\"${CMAKE_COMMAND}\" "
        "\"-DLAUNCHER_SIGN_FILE=%1\" -P \"${LAUNCHER_SIGN_SCRIPT}\"'\n")
endif()
# The settings of both scripts, the installer's and the uninstaller's, which it compiles.
set(CPACK_LAUNCHER_NSIS_SETTINGS "${CMAKE_BINARY_DIR}/nsis-settings.nsh")
file(WRITE "${CPACK_LAUNCHER_NSIS_SETTINGS}" "${CPACK_LAUNCHER_NSIS_DEFINES}")

# With CPACK_VERBATIM_VARIABLES the patterns are regular expressions as written: one backslash
# before the dot.
set(CPACK_SOURCE_GENERATOR ZIP)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "launcher-source")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git$" "/\\.git/" "/build/" "__pycache__")
include("${CMAKE_CURRENT_LIST_DIR}/Msi.cmake")
include(CPack)
