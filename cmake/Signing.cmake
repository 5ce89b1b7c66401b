# Authenticode signature of the launcher that `cmake --install` lays out, and so of the one the
# packages hold. The executable in the build tree stays unsigned: it is the same bytes on every
# build of a commit, and a signature (with its signing time) never is.
#
#   -DLAUNCHER_SIGN_PKCS12=/path/signer.p12     the certificate and its key
#   LAUNCHER_SIGN_PASSWORD=...                  the file's password, from the environment at
#                                               install and package time, never in the cache
#   -DLAUNCHER_SIGN_TIMESTAMP_URL=http://...    a time-stamp server (none by default: without
#                                               one the signature ends with the certificate)

set(LAUNCHER_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file that signs the installed launcher (password: environment LAUNCHER_SIGN_PASSWORD)")
set(LAUNCHER_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the launcher's signature (default: none)")

if(LAUNCHER_SIGN_PKCS12 STREQUAL "")
    if(NOT LAUNCHER_SIGN_TIMESTAMP_URL STREQUAL "")
        message(FATAL_ERROR "LAUNCHER_SIGN_TIMESTAMP_URL is set but LAUNCHER_SIGN_PKCS12 is not: "
            "a time stamp needs a signature, and a signature needs its certificate.")
    endif()
    return()
endif()

get_filename_component(LAUNCHER_SIGN_PKCS12_FILE "${LAUNCHER_SIGN_PKCS12}" ABSOLUTE
    BASE_DIR "${CMAKE_BINARY_DIR}")
if(NOT EXISTS "${LAUNCHER_SIGN_PKCS12_FILE}" OR IS_DIRECTORY "${LAUNCHER_SIGN_PKCS12_FILE}")
    message(FATAL_ERROR "LAUNCHER_SIGN_PKCS12: \"${LAUNCHER_SIGN_PKCS12_FILE}\" is no such file: "
        "give the PKCS#12 file (.p12, .pfx) of the code-signing certificate.")
endif()
find_program(LAUNCHER_OSSLSIGNCODE osslsigncode)
if(NOT LAUNCHER_OSSLSIGNCODE)
    message(FATAL_ERROR "LAUNCHER_SIGN_PKCS12 is set, but osslsigncode, which signs, is not "
        "installed (Debian package osslsigncode).")
endif()

# The description a signature shows (in the elevation and download prompts).
set(LAUNCHER_SIGN_DESCRIPTION "${LAUNCHER_DESCRIPTION}")
foreach(fallback LAUNCHER_PRODUCT LAUNCHER_NAME)
    if(LAUNCHER_SIGN_DESCRIPTION STREQUAL "")
        set(LAUNCHER_SIGN_DESCRIPTION "${${fallback}}")
    endif()
endforeach()

# The settings of this tree for cmake/SignFile.cmake, which signs LAUNCHER_SIGN_FILE in place:
# included by the install step, and run by the installer's compiler on the installer and its
# uninstaller (Packaging.cmake).
set(LAUNCHER_SIGN_SCRIPT "${CMAKE_BINARY_DIR}/sign-file.cmake")
file(CONFIGURE OUTPUT "${LAUNCHER_SIGN_SCRIPT}" @ONLY CONTENT [[
set(LAUNCHER_SIGN_PKCS12 [==[@LAUNCHER_SIGN_PKCS12_FILE@]==])
set(LAUNCHER_SIGN_TIMESTAMP_URL [==[@LAUNCHER_SIGN_TIMESTAMP_URL@]==])
set(LAUNCHER_SIGN_DESCRIPTION [==[@LAUNCHER_SIGN_DESCRIPTION@]==])
set(LAUNCHER_OSSLSIGNCODE [==[@LAUNCHER_OSSLSIGNCODE@]==])
set(LAUNCHER_SIGN_WORK_DIR [==[@CMAKE_BINARY_DIR@/signing]==])
include([==[@CMAKE_CURRENT_LIST_DIR@/SignFile.cmake]==])
]])

# Signs FILE below the install prefix when COMPONENT is installed.
function(launcher_sign_installed file component)
    install(CODE "set(LAUNCHER_SIGN_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\")
        include([[${LAUNCHER_SIGN_SCRIPT}]])"
        COMPONENT ${component})
endfunction()
