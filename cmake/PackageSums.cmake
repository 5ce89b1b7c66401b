# Run by CPack after each package it made (CPACK_PACKAGE_FILES, still in its staging
# directory): SHA256SUMS in the package directory lists every package of the current release
# there, the new one included, as `sha256sum -c SHA256SUMS` reads it. A package that an
# earlier run listed and that is not of the current release (another version, a product since
# renamed) is removed: the directory holds the current release only. Other files stay.

set(directory "${CPACK_LAUNCHER_OUTPUT_DIRECTORY}")
set(sums "${directory}/SHA256SUMS")
string(REGEX REPLACE "([][+.*()^$?\\|])" "\\\\\\1" current "${CPACK_LAUNCHER_RELEASE_NAME}")
set(current "^${current}-win(32|64|-arm64)(\\.zip|-setup\\.exe|\\.msi)$")

if(EXISTS "${sums}")
    file(STRINGS "${sums}" listed)
    foreach(line IN LISTS listed)
        string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
        if(NOT name MATCHES "${current}")
            file(REMOVE "${directory}/${name}")
        endif()
    endforeach()
endif()

file(GLOB present LIST_DIRECTORIES false RELATIVE "${directory}" "${directory}/*")
foreach(name IN LISTS present)
    if(name MATCHES "${current}")
        set(package_${name} "${directory}/${name}")
        list(APPEND names "${name}")
    endif()
endforeach()
foreach(file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${file}" NAME)
    if(name MATCHES "${current}")
        set(package_${name} "${file}")
        list(APPEND names "${name}")
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "")
foreach(name IN LISTS names)
    file(SHA256 "${package_${name}}" hash)
    string(APPEND text "${hash}  ${name}\n")
endforeach()
file(WRITE "${sums}" "${text}")
