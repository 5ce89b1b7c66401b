# Names the build gives files of the installation: refused at configure time when Windows could
# not keep or find a file of that name, so that no build gives an unusable product.
#
# Windows reserves the device names, with or without an extension and in any case; it drops a
# blank or dot at the end of a name, so the file is kept under another name than the one the
# launcher asks for; and a path holds 259 UTF-16 units. An installation directory (BASE) of up to
# 64 units, such as "C:\Program Files\Vendor\Product 12.4", is left room for.

set(LAUNCHER_BASE_ROOM 64)
set(LAUNCHER_PATH_LIMIT 259)

# Fails with the reason when name, the value of setting, cannot name a file. The longest path
# of the installation that holds it is BASE, then prefix, the name and suffix.
function(check_file_name setting name prefix suffix)
    string(TOLOWER "${name}" _lower)
    if(_lower MATCHES "^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\.|$)")
        message(FATAL_ERROR "${setting} \"${name}\" is a device name that Windows reserves "
            "(CON, PRN, AUX, NUL, COM0-9, LPT0-9, with any extension and in any case): no file "
            "can have it.")
    endif()
    if(name MATCHES "[. ]$")
        message(FATAL_ERROR "${setting} \"${name}\" ends in a dot or a blank, which Windows drops "
            "from a file's name: the file would be kept under another name.")
    endif()
    # Counted in characters, as Windows counts a path in UTF-16 units; the names are ASCII.
    string(LENGTH "${prefix}${name}${suffix}" _length)
    math(EXPR _room "${LAUNCHER_PATH_LIMIT} - ${LAUNCHER_BASE_ROOM}")
    if(_length GREATER _room)
        string(LENGTH "${name}" _name_length)
        math(EXPR _most "${_name_length} - (${_length} - ${_room})")
        message(FATAL_ERROR "${setting} \"${name}\" is too long: BASE${prefix}${name}${suffix} "
            "would pass the Windows path limit of ${LAUNCHER_PATH_LIMIT} characters in an "
            "installation directory of ${LAUNCHER_BASE_ROOM} (give at most ${_most} characters).")
    endif()
endfunction()

# The launcher's longest file is BASE\etc\NAME.clusters; the library lies in
# BASE\platform\lib\ at the least.
check_file_name(LAUNCHER_NAME "${LAUNCHER_NAME}" "\\etc\\" ".clusters")
check_file_name(PLATFORM_LIBRARY "${PLATFORM_LIBRARY}" "\\platform\\lib\\" "")

# Windows' loader appends ".dll" to a name without an extension: the launcher would load another
# file than the one it checks, and the demo library would not be built under the name.
if(NOT PLATFORM_LIBRARY MATCHES "\\.[^.]+$")
    message(FATAL_ERROR "PLATFORM_LIBRARY \"${PLATFORM_LIBRARY}\" has no extension: Windows' "
        "loader would take it for \"${PLATFORM_LIBRARY}.dll\", another file. Give the whole file "
        "name, such as \"${PLATFORM_LIBRARY}.dll\".")
endif()

# The name goes into C string literals and paths: a plain file name only.
if(NOT PLATFORM_LIBRARY MATCHES "^[A-Za-z0-9][A-Za-z0-9._-]*$")
    message(FATAL_ERROR "PLATFORM_LIBRARY \"${PLATFORM_LIBRARY}\" is not a usable file name: use "
        "letters, digits, '.', '_' and '-', beginning with a letter or digit.")
endif()
