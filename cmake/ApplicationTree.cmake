# The packager's application tree (LAUNCHER_APPLICATION_TREE, or LAUNCHER_APPLICATION_TREE_WIN32
# and LAUNCHER_APPLICATION_TREE_WIN64 for one architecture each): what lies beside bin\NAME.exe in
# an installation. Checked when the build is configured, so that no package is made of a tree
# the launcher cannot start.

# The tree of an architecture (WIN: win32 or win64): its own setting, else the common one; OUT
# gets the tree and OUT_SETTING the setting's name, for messages.
function(launcher_application_tree out windows_name)
    string(TOUPPER "LAUNCHER_APPLICATION_TREE_${windows_name}" setting)
    if("${${setting}}" STREQUAL "")
        set(setting LAUNCHER_APPLICATION_TREE)
    endif()
    set(tree "${${setting}}")
    if(NOT tree STREQUAL "")
        get_filename_component(tree "${tree}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    endif()
    set(${out} "${tree}" PARENT_SCOPE)
    set(${out}_SETTING "${setting}" PARENT_SCOPE)
endfunction()

# The machine a PE file is built for, in LAUNCHER_ARCHITECTURE's words ("x86", "x86_64",
# "arm64", ...), or "" for a file that is no PE image.
function(launcher_pe_machine out file)
    set(${out} "" PARENT_SCOPE)
    file(SIZE "${file}" size)
    if(size LESS 64)
        return()
    endif()
    file(READ "${file}" header OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" header "${header}")
    math(EXPR offset "0x${header}")
    math(EXPR end "${offset} + 6")
    if(end GREATER size)
        return()
    endif()
    file(READ "${file}" signature OFFSET ${offset} LIMIT 6 HEX)
    set(machines 4c01 x86 6486 x86_64 c401 arm 64aa arm64)
    if(signature MATCHES "^50450000(....)$")
        list(FIND machines "${CMAKE_MATCH_1}" index)
        if(index GREATER_EQUAL 0)
            math(EXPR index "${index} + 1")
            list(GET machines ${index} machine)
            set(${out} "${machine}" PARENT_SCOPE)
        else()
            set(${out} "machine 0x${CMAKE_MATCH_1}" PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Windows' words for an architecture.
function(launcher_windows_words out architecture)
    if(architecture STREQUAL "x86")
        set(${out} "32-bit Windows (x86)" PARENT_SCOPE)
    elseif(architecture STREQUAL "x86_64")
        set(${out} "64-bit Windows (x86-64)" PARENT_SCOPE)
    elseif(architecture STREQUAL "arm64")
        set(${out} "64-bit Windows on ARM (ARM64)" PARENT_SCOPE)
    elseif(architecture STREQUAL "arm")
        set(${out} "32-bit Windows on ARM (ARM32)" PARENT_SCOPE)
    else()
        set(${out} "${architecture}" PARENT_SCOPE)
    endif()
endfunction()

# Stops the configuration when TREE (given by SETTING) lacks what every launch needs, holds a
# file that the packages lay out themselves, or a platform library that a launcher of
# ARCHITECTURE (x86, x86_64 or arm64) cannot load.
function(launcher_check_application_tree setting tree architecture)
    set(what "${setting} \"${tree}\"")
    if(NOT IS_DIRECTORY "${tree}")
        message(FATAL_ERROR "${what} is no directory: give the directory that holds etc\\ and "
            "the platform folder, what lies beside bin\\${LAUNCHER_NAME}.exe.")
    endif()
    if(NOT EXISTS "${tree}/etc/${LAUNCHER_NAME}.clusters")
        message(FATAL_ERROR "${what} has no etc/${LAUNCHER_NAME}.clusters: without the cluster "
            "file the launcher stops with an error dialog.")
    endif()
    file(GLOB libraries LIST_DIRECTORIES false "${tree}/platform*/lib/${PLATFORM_LIBRARY}")
    if(NOT libraries)
        message(FATAL_ERROR "${what} has no platform library platform*/lib/${PLATFORM_LIBRARY}: "
            "the launcher loads it from the first folder platform* that holds it "
            "(PLATFORM_LIBRARY names it).")
    endif()
    # What the build, the installer and its upgrades write: a tree's own file of such a name
    # (in any case, as Windows compares names) would take its place or be taken for it.
    set(owned "bin/${LAUNCHER_NAME}.exe" "bin/${LAUNCHER_NAME}.com" LICENSE
        THIRD-PARTY-NOTICES.txt Uninstall.exe Uninstall.ini)
    file(GLOB configuration RELATIVE "${tree}" LIST_DIRECTORIES false "${tree}/etc/*")
    list(TRANSFORM configuration APPEND ".new")
    list(APPEND owned ${configuration})
    string(TOLOWER "${owned}" owned_lower)
    file(GLOB_RECURSE files RELATIVE "${tree}" "${tree}/*")
    foreach(file IN LISTS files)
        string(TOLOWER "${file}" lower)
        list(FIND owned_lower "${lower}" index)
        if(index GREATER_EQUAL 0)
            list(GET owned ${index} name)
            message(FATAL_ERROR "${what} holds ${file}, which the packages lay out themselves "
                "as ${name}: remove it from the tree.")
        endif()
    endforeach()
    launcher_windows_words(wanted "${architecture}")
    foreach(library IN LISTS libraries)
        launcher_pe_machine(machine "${library}")
        if(machine STREQUAL "")
            message(FATAL_ERROR "${what}: the platform library \"${library}\" is no Windows "
                "library (no PE header): the launcher cannot load it.")
        endif()
        if(NOT machine STREQUAL architecture)
            launcher_windows_words(built "${machine}")
            message(FATAL_ERROR "${what}: the platform library \"${library}\" is built for "
                "${built}, but this package is for ${wanted}; a launcher loads only a library "
                "of its own architecture. Give each architecture its own tree: "
                "LAUNCHER_APPLICATION_TREE_WIN32 and LAUNCHER_APPLICATION_TREE_WIN64.")
        endif()
    endforeach()
endfunction()
