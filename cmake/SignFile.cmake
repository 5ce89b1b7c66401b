# Replaces LAUNCHER_SIGN_FILE by its signed form, at install time and when the installer is
# compiled. The build tree's sign-file.cmake (Signing.cmake) sets LAUNCHER_SIGN_PKCS12,
# LAUNCHER_SIGN_TIMESTAMP_URL, LAUNCHER_SIGN_DESCRIPTION, LAUNCHER_OSSLSIGNCODE and
# LAUNCHER_SIGN_WORK_DIR; the caller sets LAUNCHER_SIGN_FILE.
#
# The password reaches osslsigncode in a file that only the owner can read, in a directory only
# the owner can enter, removed right after: never on a command line, which other users and logs
# can see. A failure removes the unsigned file too, so that nothing unsigned stands where a
# signed launcher was asked for, and no half-written one either.

if(NOT DEFINED ENV{LAUNCHER_SIGN_PASSWORD})
    file(REMOVE "${LAUNCHER_SIGN_FILE}")
    message(FATAL_ERROR "Signing ${LAUNCHER_SIGN_FILE}: the environment variable "
        "LAUNCHER_SIGN_PASSWORD, the password of ${LAUNCHER_SIGN_PKCS12}, is not set.")
endif()
if(NOT EXISTS "${LAUNCHER_SIGN_PKCS12}")
    file(REMOVE "${LAUNCHER_SIGN_FILE}")
    message(FATAL_ERROR "Signing ${LAUNCHER_SIGN_FILE}: ${LAUNCHER_SIGN_PKCS12} no longer exists.")
endif()

string(RANDOM LENGTH 12 private_name)
set(private "${LAUNCHER_SIGN_WORK_DIR}/${private_name}")
file(MAKE_DIRECTORY "${private}")
# Still empty: from here on no one else may enter it.
file(CHMOD "${private}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${private}/password" "$ENV{LAUNCHER_SIGN_PASSWORD}")
file(CHMOD "${private}/password" PERMISSIONS OWNER_READ OWNER_WRITE)
# osslsigncode reads no empty password from a file; an empty one reveals nothing on the
# command line.
set(password_option -readpass)
set(password_value "${private}/password")
if("$ENV{LAUNCHER_SIGN_PASSWORD}" STREQUAL "")
    set(password_option -pass)
    set(password_value "")
endif()

set(timestamp "")
if(NOT LAUNCHER_SIGN_TIMESTAMP_URL STREQUAL "")
    set(timestamp -ts "${LAUNCHER_SIGN_TIMESTAMP_URL}")
endif()
execute_process(
    COMMAND "${LAUNCHER_OSSLSIGNCODE}" sign
            -pkcs12 "${LAUNCHER_SIGN_PKCS12}" "${password_option}" "${password_value}"
            -h sha256 -n "${LAUNCHER_SIGN_DESCRIPTION}" ${timestamp}
            -in "${LAUNCHER_SIGN_FILE}" -out "${LAUNCHER_SIGN_FILE}.signed"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
file(REMOVE_RECURSE "${private}")
if(status EQUAL 0)
    file(RENAME "${LAUNCHER_SIGN_FILE}.signed" "${LAUNCHER_SIGN_FILE}")
else()
    file(REMOVE "${LAUNCHER_SIGN_FILE}" "${LAUNCHER_SIGN_FILE}.signed")
endif()
if(NOT status EQUAL 0)
    string(STRIP "${output}" output)
    message(FATAL_ERROR "Signing ${LAUNCHER_SIGN_FILE} with ${LAUNCHER_SIGN_PKCS12} failed: a "
        "wrong LAUNCHER_SIGN_PASSWORD, a file that is not PKCS#12, or a time-stamp server that "
        "cannot be reached. The unsigned file is removed. osslsigncode said:\n${output}")
endif()
message(STATUS "Signed: ${LAUNCHER_SIGN_FILE}")
