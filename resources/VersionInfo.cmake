# Opt-in version information. With none of the settings given the executable carries no version
# resource and its manifest keeps the fixed identity and description. With any of them it
# carries a VERSIONINFO resource (what Explorer's Details tab and the Task Manager show), and the
# manifest's assembly version and description follow the settings.
#
# Sets LAUNCHER_MANIFEST_VERSION, LAUNCHER_MANIFEST_DESCRIPTION and LAUNCHER_VERSION_RESOURCE
# (the resource script's text, empty when off).

set(LAUNCHER_VERSION "" CACHE STRING
    "Version of the launcher, up to four numbers (2.1, 2.1.0.7); turns on the version resource")
set(LAUNCHER_PRODUCT "" CACHE STRING
    "Product name in the version resource and the installer (default: LAUNCHER_NAME)")
set(LAUNCHER_COMPANY "" CACHE STRING "Company name in the version resource")
set(LAUNCHER_DESCRIPTION "" CACHE STRING
    "File description in the version resource and the manifest (default: the product name)")
set(LAUNCHER_COPYRIGHT "" CACHE STRING "Copyright notice in the version resource")

set(_version_settings LAUNCHER_VERSION LAUNCHER_PRODUCT LAUNCHER_COMPANY LAUNCHER_DESCRIPTION
    LAUNCHER_COPYRIGHT)

set(LAUNCHER_MANIFEST_VERSION "101.1.0.0")
set(LAUNCHER_MANIFEST_DESCRIPTION "QVP application process")
set(LAUNCHER_VERSION_RESOURCE "")

set(_given "")
foreach(setting IN LISTS _version_settings)
    if(NOT "${${setting}}" STREQUAL "")
        list(APPEND _given ${setting})
    endif()
    # A line break or tab would end up inside a resource string or the manifest's XML.
    if("${${setting}}" MATCHES "[\n\r\t]")
        message(FATAL_ERROR "${setting}: a line break or tab cannot stand in the version resource.")
    endif()
endforeach()
if(NOT _given)
    return()
endif()

if(LAUNCHER_VERSION STREQUAL "")
    list(JOIN _given ", " _given)
    message(FATAL_ERROR "${_given} given without LAUNCHER_VERSION: the version resource needs "
        "a version (up to four numbers, such as 2.1).")
endif()
if(NOT LAUNCHER_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "LAUNCHER_VERSION \"${LAUNCHER_VERSION}\" is not a version: use one to "
        "four numbers separated by dots, such as 2.1 or 2.1.0.7.")
endif()
string(REPLACE "." ";" _numbers "${LAUNCHER_VERSION}")
foreach(number IN LISTS _numbers)
    # Leading zeros are allowed, but the value must fit the resource's 16-bit fields.
    string(REGEX MATCH "^0*([0-9]+)$" _ "${number}")
    set(_value "${CMAKE_MATCH_1}")
    string(LENGTH "${_value}" _digits)
    if(_digits GREATER 5 OR _value GREATER 65535)
        message(FATAL_ERROR "LAUNCHER_VERSION \"${LAUNCHER_VERSION}\": ${number} is larger than "
            "65535, the largest number a version part can hold.")
    endif()
endforeach()
list(LENGTH _numbers _count)
while(_count LESS 4)
    list(APPEND _numbers 0)
    math(EXPR _count "${_count} + 1")
endwhile()
list(JOIN _numbers "." LAUNCHER_MANIFEST_VERSION)
list(JOIN _numbers "," _binary_version)

set(_product "${LAUNCHER_PRODUCT}")
if(_product STREQUAL "")
    set(_product "${LAUNCHER_NAME}")
endif()
set(_description "${LAUNCHER_DESCRIPTION}")
if(_description STREQUAL "")
    set(_description "${_product}")
endif()

string(REPLACE "&" "&amp;" LAUNCHER_MANIFEST_DESCRIPTION "${_description}")
string(REPLACE "<" "&lt;" LAUNCHER_MANIFEST_DESCRIPTION "${LAUNCHER_MANIFEST_DESCRIPTION}")
string(REPLACE ">" "&gt;" LAUNCHER_MANIFEST_DESCRIPTION "${LAUNCHER_MANIFEST_DESCRIPTION}")

# One VALUE line of the string table; the resource compiler reads \ as an escape and "" as ".
function(_version_string out key value)
    if(NOT value STREQUAL "")
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\"\"" value "${value}")
        set(${out} "${${out}}            VALUE \"${key}\", \"${value}\"\n" PARENT_SCOPE)
    endif()
endfunction()

set(_strings "")
_version_string(_strings CompanyName "${LAUNCHER_COMPANY}")
_version_string(_strings FileDescription "${_description}")
_version_string(_strings FileVersion "${LAUNCHER_VERSION}")
_version_string(_strings InternalName "${LAUNCHER_NAME}")
_version_string(_strings LegalCopyright "${LAUNCHER_COPYRIGHT}")
_version_string(_strings OriginalFilename "${LAUNCHER_NAME}.exe")
_version_string(_strings ProductName "${_product}")
_version_string(_strings ProductVersion "${LAUNCHER_VERSION}")

# The strings are UTF-8 in this file; the table is stored as UTF-16 (code page 1200), English
# (United States) like the other resources.
set(LAUNCHER_VERSION_RESOURCE "
#pragma code_page(65001)
1 VERSIONINFO
FILEVERSION ${_binary_version}
PRODUCTVERSION ${_binary_version}
FILEFLAGSMASK 0x3f
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 1
FILESUBTYPE 0
BEGIN
    BLOCK \"StringFileInfo\"
    BEGIN
        BLOCK \"040904B0\"
        BEGIN
${_strings}        END
    END
    BLOCK \"VarFileInfo\"
    BEGIN
        VALUE \"Translation\", 0x0409, 1200
    END
END
")
