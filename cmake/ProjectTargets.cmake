# Settings that apply to kinds of targets across the tree, made once every directory is read.

function(orvane_collect_targets directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orvane_collect_targets(${subdirectory} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A test program is one that links GoogleTest, directly or through the widget tests' main.
function(orvane_is_test_target target out)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "GTest::|orvane_gui_test_main")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(orvane_test_compile_options)
    orvane_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        orvane_is_test_target(${target} is_test)
        if(is_test)
            target_compile_options(${target} PRIVATE ${ARGN})
        endif()
    endforeach()
endfunction()

# Puts cmake/TestIsolation.cmake ahead of every directory's tests, so that each test the tree
# declares, now or later, runs in folders of its own and out of reach of the calling shell's
# settings, whether ctest starts at the top of the build or in one of its folders. `launcher` is
# the generated file that names the program that makes the folders.
function(orvane_isolate_tests directory launcher)
    get_property(includes DIRECTORY ${directory} PROPERTY TEST_INCLUDE_FILES)
    set_property(DIRECTORY ${directory} PROPERTY TEST_INCLUDE_FILES
                 ${launcher} ${PROJECT_SOURCE_DIR}/cmake/TestIsolation.cmake ${includes})
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orvane_isolate_tests(${subdirectory} ${launcher})
    endforeach()
endfunction()
