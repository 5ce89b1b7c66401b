# The packager's application tree (LAUNCHER_APPLICATION_TREE): what lies beside bin\NAME.exe in
# an installation. Checked when the build is configured, so that no package is made of a tree
# the launcher cannot start.

# Stops the configuration when TREE lacks what every launch needs, or holds a launcher itself.
function(launcher_check_application_tree tree)
    set(what "LAUNCHER_APPLICATION_TREE \"${tree}\"")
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
    if(EXISTS "${tree}/bin/${LAUNCHER_NAME}.exe")
        message(FATAL_ERROR "${what} holds bin/${LAUNCHER_NAME}.exe, which the build installs "
            "itself: remove it from the tree.")
    endif()
endfunction()
