# CPack's External generator runs this on the tree it staged (CPACK_TEMPORARY_DIRECTORY, what
# `cmake --install` lays out): the WiX source of cmake/Msi.wxs.in gets a directory, a component
# and a file element for each entry of the tree, wixl compiles it, and the MSI goes beside the
# other packages (CPACK_LAUNCHER_MSI_DESTINATION). Settings: CPACK_LAUNCHER_MSI_* (cmake/Msi.cmake).
#
# The same tree and settings give the same bytes: every GUID is derived from the UpgradeCode
# and what it names, the files' times and the summary's times are SOURCE_DATE_EPOCH (default
# 1980-01-01), and the package code is a hash of the source and the files.

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
# wixl takes only relative sources: it runs in the work directory beside the staged tree.
get_filename_component(stage_name "${stage}" NAME)
set(work "${CPACK_TOPLEVEL_DIRECTORY}/msi")
set(upgrade_code "${CPACK_LAUNCHER_MSI_UPGRADE_CODE}")
set(scope "${CPACK_LAUNCHER_MSI_SCOPE}")
set(architecture "${CPACK_LAUNCHER_MSI_ARCHITECTURE}")

function(msi_fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "MSI ${CPACK_PACKAGE_FILE_NAME}.msi: ${text}")
endfunction()

if(CPACK_PACKAGE_VERSION STREQUAL "")
    msi_fail("an MSI needs a version: configure with -DLAUNCHER_VERSION=X.Y.Z.")
endif()
# Windows Installer compares the first three fields, at most 255.255.65535.
string(REPLACE "." ";" numbers "${CPACK_PACKAGE_VERSION}")
set(indices 0 1 2)
set(limits 255 255 65535)
list(LENGTH numbers count)
foreach(index limit IN ZIP_LISTS indices limits)
    if(index LESS count)
        list(GET numbers ${index} number)
        if(number GREATER limit)
            msi_fail("LAUNCHER_VERSION \"${CPACK_PACKAGE_VERSION}\": Windows Installer takes at "
                "most 255.255.65535 in the first three fields.")
        endif()
    endif()
endforeach()
# It ignores the fourth: 1.0.0.2 would be installed beside 1.0.0.1 instead of replacing it.
if(count GREATER 3)
    list(GET numbers 3 number)
    if(NOT number EQUAL 0)
        msi_fail("LAUNCHER_VERSION \"${CPACK_PACKAGE_VERSION}\": Windows Installer ignores a "
            "fourth number, so this version would be installed beside one that differs only "
            "there instead of replacing it: count releases in the first three numbers.")
    endif()
endif()

foreach(tool wixl msibuild faketime)
    find_program(msi_${tool} ${tool})
    if(NOT msi_${tool})
        msi_fail("${tool} is not installed (Debian packages wixl, msitools and faketime).")
    endif()
endforeach()

# Text for an attribute of the WiX source. wixl expands $(...) in every text, and has no escape
# for it: such a text is refused rather than changed.
function(msi_text out text)
    if(text MATCHES "\\$\\(")
        msi_fail("\"${text}\" holds \"$(\", which wixl reads as one of its variables.")
    endif()
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A GUID that stays the same for the same product, architecture, scope and name.
function(msi_guid out name)
    string(UUID guid NAMESPACE "${upgrade_code}" NAME "${architecture} ${scope}: ${name}"
        TYPE SHA1 UPPER)
    set(${out} "${guid}" PARENT_SCOPE)
endfunction()

# wixl writes the tables in the Windows-1252 code page and drops a name it cannot encode there
# (Windows Installer then lays out a file without a name): such a name is refused.
execute_process(COMMAND "${CPACK_LAUNCHER_PYTHON}" -c [[
import os, sys
top = sys.argv[1]
for where, dirs, files in os.walk(top):
    for name in dirs + files:
        try:
            name.encode("cp1252")
        except UnicodeEncodeError:
            print(os.path.relpath(os.path.join(where, name), top))
]] "${stage}" OUTPUT_VARIABLE unencodable COMMAND_ERROR_IS_FATAL ANY)
if(NOT unencodable STREQUAL "")
    string(REPLACE "\n" " " unencodable "${unencodable}")
    msi_fail("names outside the Windows-1252 code page, which wixl cannot carry into an MSI: "
        "${unencodable}(rename them, or leave the MSI out with -DLAUNCHER_MSI=OFF).")
endif()

# The tree, directory by directory: children_<MD5 of the parent's path> lists the names below it.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/*")
list(SORT entries)
set(directories "")
foreach(entry IN LISTS entries)
    if(NOT EXISTS "${stage}/${entry}")
        msi_fail("a name in the installation holds a character the build cannot carry (;): "
            "${entry}")
    endif()
    get_filename_component(parent "${entry}" DIRECTORY)
    get_filename_component(name "${entry}" NAME)
    string(MD5 key "${parent}")
    list(APPEND children_${key} "${name}")
endforeach()

set(windows_64 "")
if(architecture STREQUAL "x64")
    set(windows_64 " Win64=\"yes\"")
endif()
set(launcher_found FALSE)
set(content_hash "")
set(component_refs "")
set(kept_components "")
set(new_components "")
set(kept_actions "")

# A configuration file of etc\ (in msi_directory's scope): a file that is there already, changed
# by its user or not, is never replaced; an upgrade writes the new one beside it as NAME.new,
# which goes with the product, and says so in the log (a property whose text is the message).
# wixl knows neither component attributes nor conditions: kept_components and new_components
# get them after it ran.
macro(msi_configuration_file)
    list(APPEND kept_components "${file_id}_component")
    msi_guid(guid "file ${relative}.new")
    msi_text(new_name "${child}.new")
    string(APPEND xml "${inner}<Component Id=\"${file_id}_new_component\" Guid=\"{${guid}}\""
        "${windows_64}><File Id=\"${file_id}_new\" Source=\"${source}\" Name=\"${new_name}\" "
        "KeyPath=\"yes\"/></Component>\n")
    list(APPEND component_refs "${file_id}_new_component")
    list(APPEND new_components "${file_id}_new_component")
    # Formatted text: a bracket of the name stands for itself only as [\[] and [\]].
    string(REGEX REPLACE "([][])" "[\\\\\\1]" formatted "${child}")
    msi_text(formatted "${formatted}")
    string(APPEND kept_actions "    <CustomAction Id=\"${file_id}_kept\" "
        "Property=\"KEPT_${file_id}\" Value=\"Kept [INSTALLDIR]etc\\${formatted} as it was: the "
        "new one is etc\\${formatted}.new\"/>\n"
        "    <InstallExecuteSequence><Custom Action=\"${file_id}_kept\" After=\"CostFinalize\">"
        "WIX_UPGRADE_DETECTED</Custom></InstallExecuteSequence>\n")
endmacro()

# Appends to `xml` the directory `path` (relative to the installation, "" for INSTALLDIR) and
# everything below it, and to `component_refs` its components.
function(msi_directory path id name indent)
    msi_text(name "${name}")
    string(APPEND xml "${indent}<Directory Id=\"${id}\" Name=\"${name}\">\n")
    set(inner "${indent}  ")
    # Each directory is made, and removed once empty, by a component of its own: what the
    # application wrote there stays, and so does the directory that holds it.
    msi_guid(guid "folder ${path}/")
    string(APPEND xml "${inner}<Component Id=\"${id}_folder\" Guid=\"{${guid}}\"${windows_64}>"
        "<CreateFolder/><RemoveFolder Id=\"${id}_remove\" On=\"uninstall\"/></Component>\n")
    list(APPEND component_refs "${id}_folder")
    if(path STREQUAL "")
        msi_guid(guid "installed directory")
        string(APPEND xml "${inner}<Component Id=\"installed_directory\" Guid=\"{${guid}}\""
            "${windows_64}><RegistryValue Root=\"${MSI_REGISTRY_ROOT}\" Key=\"${MSI_REGISTRY_KEY}\" "
            "Name=\"InstallDir\" Type=\"string\" Value=\"[INSTALLDIR]\" KeyPath=\"yes\"/>"
            "</Component>\n")
        list(APPEND component_refs installed_directory)
    endif()
    string(MD5 key "${path}")
    set(number 0)
    foreach(child IN LISTS children_${key})
        math(EXPR number "${number} + 1")
        if(path STREQUAL "")
            set(relative "${child}")
        else()
            set(relative "${path}/${child}")
        endif()
        if(IS_DIRECTORY "${stage}/${relative}")
            msi_directory("${relative}" "${id}_${number}" "${child}" "${inner}")
            continue()
        endif()
        set(file_id "${id}_${number}")
        set(shortcut "")
        if(relative STREQUAL CPACK_LAUNCHER_MSI_EXECUTABLE)
            set(file_id launcher)
            set(launcher_found TRUE)
            msi_text(label "${CPACK_LAUNCHER_MSI_PRODUCT}")
            set(shortcut "<Shortcut Id=\"start_menu\" Directory=\"ProgramMenuFolder\" "
                "Name=\"${label}\" Target=\"[#launcher]\" WorkingDirectory=\"INSTALLDIR\"/>")
            string(JOIN "" shortcut ${shortcut})
        endif()
        msi_guid(guid "file ${relative}")
        msi_text(source "../${stage_name}/${relative}")
        msi_text(file_name "${child}")
        file(SHA256 "${stage}/${relative}" hash)
        string(APPEND content_hash "${hash} ${relative}\n")
        string(APPEND xml "${inner}<Component Id=\"${file_id}_component\" Guid=\"{${guid}}\""
            "${windows_64}><File Id=\"${file_id}\" Source=\"${source}\" Name=\"${file_name}\" "
            "KeyPath=\"yes\"/>${shortcut}</Component>\n")
        list(APPEND component_refs "${file_id}_component")
        if(path STREQUAL "etc")
            msi_configuration_file()
        endif()
    endforeach()
    string(APPEND xml "${indent}</Directory>\n")
    foreach(variable xml component_refs launcher_found content_hash kept_components
            new_components kept_actions)
        set(${variable} "${${variable}}" PARENT_SCOPE)
    endforeach()
endfunction()

set(MSI_WIN64 "${windows_64}")
msi_text(MSI_INSTALLER_KEY "${CPACK_LAUNCHER_MSI_INSTALLER_KEY}")
set(MSI_INSTALLER_64 "")
if(architecture STREQUAL "x64")
    # The 64-bit installer's entry for all users lies in the 64-bit view, the 32-bit one's in
    # the 32-bit view, which INSTALLER_MACHINE searches.
    string(CONCAT MSI_INSTALLER_64
        "    <Property Id=\"INSTALLER_MACHINE64\">\n"
        "      <RegistrySearch Id=\"installer_machine64\" Root=\"HKLM\" Key=\"${MSI_INSTALLER_KEY}\"\n"
        "                      Name=\"InstallLocation\" Type=\"raw\" Win64=\"yes\"/>\n"
        "    </Property>\n"
        "    <Condition Message=\"[ProductName] is installed in [INSTALLER_MACHINE64] by its "
        "installer: uninstall it in the installed programs first, or upgrade it with the "
        "installer of this version.\">Installed OR NOT INSTALLER_MACHINE64</Condition>")
endif()
msi_text(MSI_REGISTRY_KEY "${CPACK_LAUNCHER_MSI_REGISTRY_KEY}")
set(xml "")
if(scope STREQUAL "user")
    set(MSI_REGISTRY_ROOT HKCU)
    # Where per-user programs go, as the installer's own default.
    set(MSI_INSTALL_SCOPE perUser)
    string(APPEND xml "      <Directory Id=\"LocalAppDataFolder\">\n"
        "        <Directory Id=\"UserPrograms\" Name=\"Programs\">\n")
    set(closing "        </Directory>\n      </Directory>")
    set(indent "          ")
else()
    set(MSI_INSTALL_SCOPE perMachine)
    set(MSI_REGISTRY_ROOT HKLM)
    if(architecture STREQUAL "x64")
        string(APPEND xml "      <Directory Id=\"ProgramFiles64Folder\">\n")
    else()
        string(APPEND xml "      <Directory Id=\"ProgramFilesFolder\">\n")
    endif()
    set(closing "      </Directory>")
    set(indent "        ")
endif()
msi_directory("" INSTALLDIR "${CPACK_LAUNCHER_MSI_DIRECTORY}" "${indent}")
if(NOT launcher_found)
    msi_fail("the installation has no ${CPACK_LAUNCHER_MSI_EXECUTABLE}.")
endif()
set(MSI_DIRECTORIES "${xml}${closing}")
list(TRANSFORM component_refs REPLACE "(.+)" "      <ComponentRef Id=\"\\1\"/>")
list(JOIN component_refs "\n" MSI_COMPONENT_REFS)

set(MSI_PROPERTIES "${kept_actions}")
if(NOT CPACK_LAUNCHER_MSI_URL STREQUAL "")
    msi_text(url "${CPACK_LAUNCHER_MSI_URL}")
    string(APPEND MSI_PROPERTIES "    <Property Id=\"ARPURLINFOABOUT\" Value=\"${url}\"/>")
endif()
msi_text(MSI_PRODUCT "${CPACK_LAUNCHER_MSI_PRODUCT}")
# Windows Installer needs a manufacturer; without a company the product stands for it.
set(manufacturer "${CPACK_PACKAGE_VENDOR}")
if(manufacturer STREQUAL "")
    set(manufacturer "${CPACK_LAUNCHER_MSI_PRODUCT}")
endif()
msi_text(MSI_MANUFACTURER "${manufacturer}")
set(MSI_ICON product.ico)
set(MSI_VERSION "${CPACK_PACKAGE_VERSION}")
set(MSI_UPGRADE_CODE "${upgrade_code}")
msi_guid(MSI_PRODUCT_CODE "product ${CPACK_PACKAGE_VERSION}")

file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(COPY_FILE "${CPACK_LAUNCHER_MSI_ICON}" "${work}/product.ico")
set(source "${work}/${CPACK_PACKAGE_FILE_NAME}.wxs")
configure_file("${CPACK_LAUNCHER_MSI_TEMPLATE}" "${source}" @ONLY NEWLINE_STYLE UNIX)

# A new package code whenever the source or a file changes, the same one otherwise.
file(READ "${source}" wxs)
string(SHA256 package_hash "${wxs}${content_hash}")
string(UUID package_code NAMESPACE "${MSI_PRODUCT_CODE}" NAME "${package_hash}" TYPE SHA1 UPPER)

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 315532800)
endif()
string(TIMESTAMP fixed_time "%Y-%m-%d %H:%M:%S" UTC)
# The cabinet keeps each file's time.
execute_process(COMMAND find "${stage}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    COMMAND_ERROR_IS_FATAL ANY)

if(architecture STREQUAL "x64")
    set(template "x64;1033")
else()
    set(template "Intel;1033")
endif()
set(msi "${work}/${CPACK_PACKAGE_FILE_NAME}.msi")
# wixl and msibuild write the summary's times from the clock, which faketime holds still.
set(at_fixed_time "${CMAKE_COMMAND}" -E env TZ=UTC "${msi_faketime}" "${fixed_time}")
execute_process(COMMAND ${at_fixed_time} "${msi_wixl}" -a ${architecture} -o "${msi}" "${source}"
    WORKING_DIRECTORY "${work}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    msi_fail("wixl failed on ${source}:\n${output}")
endif()
# What wixl cannot say. The old version is removed only once the new one's files are laid
# out (InstallExecute runs the script so far), so that the components both share, the
# configuration files among them, stay; before the product is registered, which a removal
# under Wine would otherwise unregister. A configuration file that is there is never replaced;
# its NAME.new only comes with an upgrade (and goes with the removal).
set(queries
    "UPDATE InstallExecuteSequence SET Sequence = 4002 WHERE Action = 'RemoveExistingProducts'"
    "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('InstallExecute', 4001)")
# msidbComponentAttributesNeverOverwrite, beside the 64-bit mark.
set(never_overwrite 128)
if(architecture STREQUAL "x64")
    set(never_overwrite 384)
endif()
foreach(component IN LISTS kept_components)
    list(APPEND queries "UPDATE Component SET Attributes = ${never_overwrite} WHERE Component = '${component}'")
endforeach()
foreach(component IN LISTS new_components)
    list(APPEND queries "UPDATE Component SET Condition = 'WIX_UPGRADE_DETECTED OR REMOVE' WHERE Component = '${component}'")
endforeach()
list(TRANSFORM queries PREPEND "-q;")
execute_process(COMMAND ${at_fixed_time} "${msi_msibuild}" "${msi}" ${queries}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    msi_fail("msibuild could not schedule the upgrade:\n${output}")
endif()
execute_process(COMMAND ${at_fixed_time} "${msi_msibuild}" "${msi}"
        -s "${CPACK_LAUNCHER_MSI_PRODUCT}" "${manufacturer}" "${template}" "{${package_code}}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    msi_fail("msibuild could not set the summary information:\n${output}")
endif()

if(NOT CPACK_LAUNCHER_MSI_SIGN_SCRIPT STREQUAL "")
    set(LAUNCHER_SIGN_FILE "${msi}")
    include("${CPACK_LAUNCHER_MSI_SIGN_SCRIPT}")
endif()

file(MAKE_DIRECTORY "${CPACK_LAUNCHER_MSI_DESTINATION}")
file(COPY_FILE "${msi}" "${CPACK_LAUNCHER_MSI_DESTINATION}/${CPACK_PACKAGE_FILE_NAME}.msi")
message(STATUS "MSI: ${CPACK_LAUNCHER_MSI_DESTINATION}/${CPACK_PACKAGE_FILE_NAME}.msi")
