# Writes the installer's file list, run by makensis (!system) on the tree that CPack staged from
# the install rules: OUT gets the macros
#   INSTALL_FILES    installs each file of TREE, the configuration files in etc\ through
#                    InstallConfigFile (which keeps a file that is already there), every other
#                    one through InstallFile; both record what they installed
#   RECORD_DIRS      records the directories, deepest first, for removing them when empty
# so that an upgrade and the uninstaller remove exactly what was installed, whatever the install
# rules lay out.
#
#   cmake -DTREE=DIR -DOUT=FILE -P NsisFileList.cmake

# A text in one of the script's double-quoted strings.
function(nsis_quoted out text)
    string(REPLACE "$" "$$" text "${text}")
    string(REPLACE "\"" "$\\\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${TREE}" LIST_DIRECTORIES false "${TREE}/*")
file(GLOB_RECURSE dirs RELATIVE "${TREE}" LIST_DIRECTORIES true "${TREE}/*")
list(REMOVE_ITEM dirs ${files})
list(SORT files)

set(script "!macro INSTALL_FILES\n")
foreach(file IN LISTS files)
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(name "${file}" NAME)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_dir "${dir}")
    nsis_quoted(source "${TREE}/${file}")
    nsis_quoted(target_dir "${windows_dir}")
    nsis_quoted(relative "${windows_file}")
    nsis_quoted(name "${name}")
    set(kind InstallFile)
    if(dir STREQUAL "etc")
        set(kind InstallConfigFile)
    endif()
    string(APPEND script "  !insertmacro ${kind} ${target_dir} ${name} ${relative} ${source}\n")
endforeach()
string(APPEND script "!macroend\n\n!macro RECORD_DIRS\n")
# Deepest first: a directory is empty only once those below it are gone.
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
    string(REPLACE "/" "\\" windows_dir "${dir}")
    nsis_quoted(relative "${windows_dir}")
    string(APPEND script "  !insertmacro RecordDir ${relative}\n")
endforeach()
string(APPEND script "!macroend\n")
file(WRITE "${OUT}" "${script}")
