# Read by ctest when it starts (a TEST_INCLUDE_FILES script): one entry per test class of the
# test_*.py files in a directory, as tools/list_test_classes.py finds them, so that ctest -j
# runs them side by side and a new class is never left out. A class whose module names a setup
# script gets the entry PREFIX.SETUP, which runs SETUP.py once, as a fixture before it. A
# module that cannot be loaded becomes the failing entry PREFIX.list_classes, which shows why.
#
# Set before including: test_classes_prefix (entry names and label), test_classes_dir,
# test_classes_cmake and test_classes_python (the programs), test_classes_environment; and
# test_classes_modules, when set, to take the classes of these modules only.
set(test_classes_lister "${CMAKE_CURRENT_LIST_DIR}/list_test_classes.py")
execute_process(COMMAND "${test_classes_cmake}" -E env ${test_classes_environment}
                        "${test_classes_python}" "${test_classes_lister}" "${test_classes_dir}"
                OUTPUT_VARIABLE test_classes ERROR_QUIET RESULT_VARIABLE test_classes_status)
if(NOT test_classes_status EQUAL 0)
    add_test(${test_classes_prefix}.list_classes "${test_classes_python}"
             "${test_classes_lister}" "${test_classes_dir}")
    set_tests_properties(${test_classes_prefix}.list_classes PROPERTIES
        ENVIRONMENT "${test_classes_environment}" LABELS ${test_classes_prefix})
    return()
endif()
string(STRIP "${test_classes}" test_classes)
string(REPLACE "\n" ";" test_classes "${test_classes}")
set(test_classes_setups "")
foreach(line IN LISTS test_classes)
    string(REPLACE " " ";" line "${line}")
    list(GET line 0 test_class)
    if(DEFINED test_classes_modules)
        string(REGEX REPLACE "\\..*" "" test_module "${test_class}")
        list(FIND test_classes_modules "${test_module}" listed)
        if(listed EQUAL -1)
            continue()
        endif()
    endif()
    set(entry ${test_classes_prefix}.${test_class})
    add_test(${entry} "${test_classes_python}" -m unittest -v ${test_class})
    set_tests_properties(${entry} PROPERTIES
        WORKING_DIRECTORY "${test_classes_dir}" ENVIRONMENT "${test_classes_environment}"
        LABELS ${test_classes_prefix} TIMEOUT 600)
    list(LENGTH line fields)
    if(fields GREATER 1)
        list(GET line 1 setup)
        set_tests_properties(${entry} PROPERTIES FIXTURES_REQUIRED ${setup})
        # A script of ctest, without the policies of a project: list(FIND), not IN_LIST.
        list(FIND test_classes_setups ${setup} known)
        if(known EQUAL -1)
            list(APPEND test_classes_setups ${setup})
            add_test(${test_classes_prefix}.${setup} "${test_classes_python}" ${setup}.py)
            set_tests_properties(${test_classes_prefix}.${setup} PROPERTIES
                WORKING_DIRECTORY "${test_classes_dir}"
                ENVIRONMENT "${test_classes_environment}" LABELS ${test_classes_prefix}
                FIXTURES_SETUP ${setup} TIMEOUT 600)
        endif()
    endif()
endforeach()
