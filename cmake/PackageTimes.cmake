# The packages' file times: one time for every file, SOURCE_DATE_EPOCH when the environment sets
# it and 1980-01-01 (the first a ZIP can hold) otherwise, so that the ZIP and the installer of
# one commit are the same bytes whenever and wherever they are made, also after a checkout
# that touched the application tree. CPack runs this before packing each staged tree
# (CPACK_PRE_BUILD_SCRIPTS), and after making each package (CPACK_POST_BUILD_SCRIPTS), when
# the ZIP loses the change times that CPack's archive holds.
set(time 315532800)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time "$ENV{SOURCE_DATE_EPOCH}")
endif()
if(NOT DEFINED CPACK_PACKAGE_FILES)
    execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@${time}" {} +
        COMMAND_ERROR_IS_FATAL ANY)
    return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        execute_process(COMMAND "${CPACK_LAUNCHER_PYTHON}"
                "${CMAKE_CURRENT_LIST_DIR}/ReproducibleZip.py" "${package}" "${time}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
